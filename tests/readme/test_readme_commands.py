"""The README's own commands, read from its code blocks and run as a person types them in the
checkout: the run command until the console is on screen and EXIT ends it, and the install and
package block, staged with DESTDIR as the README says, with the install and package checks on what
it made. scripts/test runs this before its own builds, so it sees the build a person gets (a
release build, warnings not turned into errors).
"""
import glob
import os
import re
import subprocess
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
from harness import ARTIFACTS, Countdeck, Desktop, Processes, become_subreaper, wait_for

BUILD_TIME = 45 * 60  # seconds: the run command builds the program first, on a busy 2-core machine
# Where EXIT is on the full console, from the window's top-left corner (the system bar's right end).
EXIT_BUTTON = (558, 36)


def readme_block(after):
    """The indented code block that follows the README line matching `after`, as commands with
    their trailing comments taken off."""
    with open(os.path.join(ROOT, "README.md")) as readme:
        lines = readme.read().splitlines()
    start = next(i for i, line in enumerate(lines) if re.search(after, line))
    block = []
    for line in lines[start + 1:]:
        if line.startswith("    "):
            block.append(re.sub(r"\s+#.*$", "", line.strip()))
        elif block:
            break
    if not block:
        raise AssertionError(f"the README has no code block after /{after}/")
    return block


def icon_sizes():
    with open(os.path.join(ROOT, "packaging", "CMakeLists.txt")) as cmake:
        return re.search(r"set\(countdeck_icon_sizes ([\d ]+)\)", cmake.read()).group(1).split()


class ReadmeRun(Countdeck):
    """The README's run command, started in the checkout like the program itself."""

    def __init__(self, desktop, command, log_path):
        self.desktop = desktop
        self.log_path = log_path
        with open(log_path, "wb") as log:
            self.process = desktop.processes.start(
                "the run command", ["bash", "-c", command], cwd=ROOT, env=desktop.env,
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        self.window = None

    def assert_running(self):
        if self.process.poll() is not None:
            with open(self.log_path, errors="replace") as log:
                tail = log.read()[-4000:]
            raise AssertionError(f"the run command ended with {self.process.returncode}:\n{tail}")


class ReadmeCommands(unittest.TestCase):
    def setUp(self):
        become_subreaper()
        os.makedirs(ARTIFACTS, exist_ok=True)
        self.processes = Processes()
        self.desktop = None
        self.addCleanup(lambda: self.desktop and self.desktop.remove())
        self.addCleanup(self.processes.stop_all)

    def test_run_command_shows_the_console_and_exit_ends_it(self):
        (command,) = readme_block(r"^Build and run the console")
        self.desktop = Desktop(self.processes)
        run = ReadmeRun(self.desktop, command, os.path.join(ARTIFACTS, "readme-run.log"))
        wait_for(lambda: run.assert_running() or self._console_window(), "the console window",
                 timeout=BUILD_TIME, interval=1)
        run.window = self._console_window()
        info = run.wait_for_window_state("the console shown", viewable=True)
        run.wait_for_paint()
        # EXIT, clicked where a person sees it.
        self.desktop.run("xdotool", "mousemove", "--sync", str(info["x"] + EXIT_BUTTON[0]),
                         str(info["y"] + EXIT_BUTTON[1]), "click", "1")
        self.assertEqual(run.wait_for_exit(), 0)

    def _console_window(self):
        found = self.desktop.run("xdotool", "search", "--name", "^VXT-52 Control Unit$",
                                 check=False)
        return (found.stdout.split() or [None])[0]

    def test_install_and_package_block_installs_and_packages(self):
        block = readme_block(r"^## Install and package")
        stage = os.path.join(ROOT, "build", "readme-stage")
        subprocess.run(["rm", "-rf", stage], check=True)
        started = time.time()
        for command in block:
            env = dict(os.environ)
            if command.startswith("cmake --install"):
                env["DESTDIR"] = stage  # staged, as the README's comment says
            subprocess.run(["bash", "-c", command], cwd=ROOT, env=env, check=True)

        prefix = re.search(r"--prefix (\S+)", next(c for c in block if "--install" in c)).group(1)
        packaging = os.path.join(ROOT, "packaging")
        subprocess.run([os.path.join(packaging, "check-install"), "--staged", stage, prefix,
                        *icon_sizes()], check=True)
        packages = [deb for deb in glob.glob(os.path.join(ROOT, "build", "*", "countdeck_*.deb"))
                    if os.path.getmtime(deb) >= started]
        self.assertEqual(len(packages), 1, f"the block made these packages: {packages}")
        subprocess.run([os.path.join(packaging, "check-deb"), packages[0],
                        os.path.join(ROOT, "build", "readme-deb-check"), *icon_sizes()],
                       check=True)


if __name__ == "__main__":
    unittest.main()
