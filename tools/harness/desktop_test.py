"""DesktopTest: the base of the end-to-end tests, one private desktop per test."""

import json
import os
import subprocess
import unittest

from harness.session import Processes, become_subreaper, wait_for
from harness.paths import BINARY, module_command
from harness.desktop import Desktop
from harness.program import Countdeck, LineReader, free_port
from harness.webdriver import WebDriver


class DesktopTest(unittest.TestCase):
    """Base: one private desktop per test, everything stopped afterwards."""

    session_bus = True

    def setUp(self):
        if not BINARY or not os.access(BINARY, os.X_OK):
            self.fail("COUNTDECK_BINARY must name the built program")
        become_subreaper()
        self.processes = Processes()
        self.desktop = None
        # Cleanups run last-in first-out: the processes stop before their folders go.
        self.addCleanup(lambda: self.desktop and self.desktop.remove())
        self.addCleanup(self.processes.stop_all)
        self.desktop = Desktop(self.processes, session_bus=self.session_bus)

    def start_fake_service(self, name, *args):
        """One of the harness's fake D-Bus services (`harness.<name>`); its calls, one JSON record
        a line, as they arrive."""
        service = self.processes.start(
            name, module_command(name, *args), env=self.desktop.env,
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = LineReader(service.stdout)
        wait_for(lambda: output.find(r'"call": "ready"'), name)
        return output

    def start_notification_service(self, press_abort=False):
        return self.start_fake_service("fake_notifications",
                                       *(["--abort"] if press_abort else []))

    def start_logind(self, answer="yes", answer_after=0.0):
        """A private system bus with a fake logind that answers `answer` to CanPowerOff and the
        like, `answer_after` seconds after each question."""
        self.desktop.start_system_bus()
        return self.start_fake_service("fake_logind", "--answer", answer,
                                       "--answer-after", str(answer_after))

    def start_portal(self, refuse=False):
        """A fake desktop portal with the Inhibit interface on the session bus; `refuse`: one that
        answers every Inhibit with a failed Response."""
        return self.start_fake_service("fake_portal", *(["--refuse"] if refuse else []))

    @staticmethod
    def calls(output, kind):
        """The records of one kind of call in a fake service's output."""
        return [record for line in list(output.lines)
                if (record := json.loads(line)).get("call") == kind]

    @staticmethod
    def event_log(driver):
        """The lines of the console's event log as the page shows them."""
        return driver.execute(
            'return [...document.querySelectorAll(".log-entry")].map((e) => e.textContent)')

    def start_countdeck(self, driven=False):
        port = free_port() if driven else None
        app = Countdeck(self.desktop, automation_port=port)
        app.wait_for_window()
        driver = WebDriver(self.processes, self.desktop.env, port) if driven else None
        return app, driver
