"""The countdeck program under test, watched from outside: its output lines and its X window."""

import contextlib
import os
import re
import signal
import socket
import subprocess
import sys
import threading

from harness.session import WAIT, descendants, tray_item_name, wait_for
from harness.session import WINDOW_TITLE as TITLE
import harness.paths


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def process_names(pids):
    """Each process's command name, for a report; a process gone meanwhile is left out."""
    names = []
    for pid in pids:
        try:
            with open(f"/proc/{pid}/comm") as comm:
                names.append(f"{pid} {comm.read().strip()}")
        except OSError:
            pass
    return names


def window_geometry(desktop, window):
    """Position, size and map state of an X window from the X server; None once it is gone."""
    text = desktop.run("xwininfo", "-id", window, check=False).stdout
    fields = dict(re.findall(r"(Absolute upper-left X|Absolute upper-left Y|Width|Height|"
                             r"Map State):\s+(\S+)", text))
    if len(fields) < 5:
        return None
    return {"x": int(fields["Absolute upper-left X"]), "y": int(fields["Absolute upper-left Y"]),
            "width": int(fields["Width"]), "height": int(fields["Height"]),
            "viewable": fields["Map State"] == "IsViewable"}


def web_processes(app):
    """The engine's web processes below the program, by their recorded parent links."""
    found = []
    for pid in descendants(app.process.pid):
        try:
            with open(f"/proc/{pid}/comm") as comm:
                if comm.read().strip().startswith("WebKitWebProces"):
                    found.append(pid)
        except OSError:
            continue
    return found


@contextlib.contextmanager
def page_held_still(app):
    """The page's web process stopped (SIGSTOP) for the block, then let go on (SIGCONT): a page
    that does not run, as one that hangs does not, while the program around it does."""
    (web,) = wait_for(lambda: web_processes(app), "the web process")
    os.kill(web, signal.SIGSTOP)
    try:
        yield web
    finally:
        # Gone already when the program's watch ended the engine of a page that never answered.
        with contextlib.suppress(ProcessLookupError):
            os.kill(web, signal.SIGCONT)


class LineReader:
    """Collects a child's output lines on a thread, so tests can wait for one."""

    def __init__(self, stream, copy_to=None):
        self.lines = []
        self._copy_to = copy_to
        self._thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self._thread.start()

    def _read(self, stream):
        for raw in iter(stream.readline, b""):
            line = raw.decode(errors="replace").rstrip("\n")
            self.lines.append(line)
            if self._copy_to is not None:
                print(line, file=self._copy_to, flush=True)

    def wait_for_end(self):
        """Waits until every writer has closed the stream, so all it had to say has arrived."""
        self._thread.join(WAIT)
        if self._thread.is_alive():
            raise AssertionError("the stream stayed open")

    def find(self, pattern):
        for line in list(self.lines):
            match = re.search(pattern, line)
            if match:
                return match
        return None

    def text(self):
        return "\n".join(self.lines)


class Countdeck:
    """The program under test, started directly so its exit status can be read."""

    def __init__(self, desktop, automation_port=None, launcher=(), binary=None, env=None,
                 output=None):
        """`launcher`: a command that ends by executing the program in its own process (its
        last argument), so the recorded PID is the program's. `binary`: the program, by default
        COUNTDECK_BINARY's. `env`: its environment, by default the desktop's. `output`: a file
        that both its streams go to, unread, in place of the line readers (`stdout`, `stderr`),
        so that a measurement costs no reading thread."""
        self.desktop = desktop
        env = dict(desktop.env if env is None else env)
        if automation_port is not None:
            env["WEBKIT_INSPECTOR_SERVER"] = f"127.0.0.1:{automation_port}"
        streams = ({"stdout": output, "stderr": subprocess.STDOUT} if output is not None
                   else {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE})
        self.output = output
        self.process = desktop.processes.start(
            "countdeck", [*launcher, binary or harness.paths.BINARY], env=env, **streams)
        self.stdout = self.stderr = None
        if output is None:
            self.stdout = LineReader(self.process.stdout)
            self.stderr = LineReader(self.process.stderr, copy_to=sys.stderr)
        self.window = None

    def said(self):
        """What the program wrote to standard error, for a report."""
        if self.stderr is None:
            return f"(its output is in {self.output.name})"
        return self.stderr.text()

    def wait_for_window(self):
        def find():
            self.assert_running()
            found = self.desktop.run("xdotool", "search", "--name", f"^{TITLE}$", check=False)
            ids = found.stdout.split()
            return ids[0] if ids else None

        self.window = wait_for(find, "the console window")
        return self.window

    def assert_running(self):
        if self.process.poll() is not None:
            raise AssertionError(f"countdeck ended with {self.process.returncode}:\n"
                                 + self.said())

    def window_info(self):
        """Position, size and map state from the X server."""
        return window_geometry(self.desktop, self.window)

    def wait_for_window_state(self, what, **expected):
        return wait_for(
            lambda: (info := self.window_info()) and all(info[k] == v for k, v in expected.items())
            and info, f"{what} (wanted {expected}, last {self.window_info()})")

    def wait_for_paint(self):
        """Waits until the page has painted the console's panel (the window's centre no longer
        shows the desktop), so its keyboard handlers are in place; answers that screenshot."""
        last = {}

        def painted():
            # Read each time: the window is found by its title as soon as it exists, which can be
            # before it is mapped and placed.
            self.assert_running()
            last["window"] = info = self.window_info()
            if not info or not info["viewable"]:
                return None
            shot = self.desktop.screenshot("console-window.png")
            last["centre"] = centre = self.desktop.pixel(shot, info["x"] + info["width"] // 2,
                                                         info["y"] + info["height"] // 2)
            return shot if centre != self.desktop.desktop_colour(shot) else None

        try:
            return wait_for(painted, "the page to paint the console", interval=0.5)
        except AssertionError as timeout:
            raise AssertionError(f"{timeout}; last seen {last}, processes below the program "
                                 f"{process_names(descendants(self.process.pid))}:\n"
                                 + self.said()) from None

    def tray_item_name(self):
        return tray_item_name(self.process.pid)

    def tray_registration(self):
        """The fake tray host's line for this program's icon registering."""
        return rf"^registered \S+ \S+ pid {self.process.pid}$"

    def click_tray_menu(self, label):
        self.desktop.click_tray_menu(self.process.pid, label)

    def wait_for_exit(self):
        wait_for(lambda: self.process.poll() is not None, "countdeck to end")
        return self.process.returncode
