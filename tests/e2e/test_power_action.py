"""A power command the system refuses: the console logs the failure and the page's console names
the reason; a console nobody looks at also gets a desktop notification."""
import os
import unittest

from harness import DesktopTest, wait_for

# Refuses as systemctl does when polkit says no: a line on standard error and status 1.
REFUSING_SYSTEMCTL = """#!/bin/sh
printf '%s %s\\n' "$(basename "$0")" "$*" >> "$COUNTDECK_FAKE_POWER_LOG"
echo 'Access denied' >&2
exit 1
"""
FAILURE = "systemctl poweroff failed with exit status 1: Access denied"


class RefusedPowerAction(DesktopTest):
    def setUp(self):
        super().setUp()
        path = os.path.join(self.desktop.root, "bin", "systemctl")
        with open(path, "w") as script:
            script.write(REFUSING_SYSTEMCTL)
        os.chmod(path, 0o755)

    def failure_lines(self, app):
        return [line for line in app.stderr.lines if "Action failed:" in line]

    def test_refusal_is_logged_with_its_reason(self):
        app, driver = self.start_countdeck(driven=True)
        # One second in shutdown mode.
        driver.press_keys("m", "1", "Enter")
        wait_for(lambda: "ERROR: ACTION FAILED." in " ".join(self.event_log(driver)),
                 "the failure in the event log")
        self.assertEqual(self.desktop.power_commands(), ["systemctl poweroff"])
        lines = wait_for(lambda: self.failure_lines(app), "the failure on the page's console")
        self.assertIn(FAILURE, lines[0])
        app.assert_running()

    def test_refusal_reaches_the_desktop_when_nobody_looks(self):
        notifications = self.start_notification_service()
        self.desktop.start_tray_host()
        app, driver = self.start_countdeck(driven=True)
        driver.press_keys("m", "3", "Enter")
        self.assertEqual(driver.call("window.hide"), ("ok", None))
        app.wait_for_window_state("hidden", viewable=False)

        # The warning of the last seconds comes first; the notice of the failure after it.
        told = wait_for(lambda: [n for n in self.calls(notifications, "notify")
                                 if n["summary"] == "Shutdown failed"], "the failure notice")
        self.assertEqual(len(told), 1, told)
        self.assertEqual((told[0]["body"], told[0]["actions"]), (FAILURE, []))
        lines = wait_for(lambda: self.failure_lines(app), "the failure on the page's console")
        self.assertIn(FAILURE, lines[0])


if __name__ == "__main__":
    unittest.main()
