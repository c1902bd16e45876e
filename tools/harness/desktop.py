"""The private desktop a test runs on, with the tray host and the screen's pixels."""

import os
import subprocess

from harness.session import DesktopSession, log_lines, wait_for
from harness.paths import ARTIFACTS, SCREEN, module_command
from harness.program import LineReader


class Desktop(DesktopSession):
    """The end-to-end tests' private desktop (a display with a compositor, a session bus or none
    with `session_bus=False`, temporary user folders, fake power commands), with a recording
    handler for links, a fake tray host and screenshots."""

    def __init__(self, processes, session_bus=True):
        super().__init__(processes, screen=SCREEN, session_bus=session_bus,
                         prefix="countdeck-e2e-")
        self._install_fake_link_handler()

    def _install_fake_link_handler(self):
        """The desktop's default handler for web and mail addresses records what it is given."""
        self.link_log = os.path.join(self.root, "opened-links.log")
        recorder = os.path.join(self.root, "bin", "record-link")
        with open(recorder, "w") as script:
            script.write(f"#!/bin/sh\nprintf '%s\\n' \"$1\" >> '{self.link_log}'\n")
        os.chmod(recorder, 0o755)
        schemes = ["http", "https", "mailto", "tel", "ftp"]
        applications = os.path.join(self.env["XDG_DATA_HOME"], "applications")
        os.makedirs(applications)
        with open(os.path.join(applications, "record-link.desktop"), "w") as entry:
            entry.write("[Desktop Entry]\nType=Application\nName=Record link\n"
                        f"Exec={recorder} %u\nMimeType="
                        + "".join(f"x-scheme-handler/{s};" for s in schemes) + "\n")
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as defaults:
            defaults.write("[Default Applications]\n" + "".join(
                f"x-scheme-handler/{s}=record-link.desktop\n" for s in schemes))
        # The user's defaults (XDG_CONFIG_HOME) win over any handler the machine has.

    def opened_links(self):
        return log_lines(self.link_log)

    def start_tray_host(self):
        """A fake StatusNotifierWatcher; answers its output reader."""
        watcher = self.processes.start(
            "fake watcher", module_command("fake_watcher"),
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = LineReader(watcher.stdout)
        wait_for(lambda: output.find(r"^watcher ready"), "the fake tray host")
        return output

    def screenshot(self, name):
        os.makedirs(ARTIFACTS, exist_ok=True)
        path = os.path.join(ARTIFACTS, name)
        self.run("import", "-window", "root", path)
        return path

    def pixel(self, image, x, y):
        return self.run("convert", image, "-format", f"%[pixel:p{{{x},{y}}}]", "info:").stdout

    def desktop_colour(self, image):
        """The bare desktop, at the screen's far corner where the window never is here."""
        return self.pixel(image, SCREEN[0] - 5, SCREEN[1] - 5)
