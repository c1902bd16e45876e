"""A power command the system refuses: the console logs the failure and the page's console names
the reason; a console nobody looks at also gets a desktop notification. A command that waits on an
authorisation prompt is watched until it ends, however long that is."""
import os
import unittest

from harness import DesktopTest, wait_for

# Refuses as systemctl does when the system says no: a line on standard error and status 1. The
# line has what a notification server would read as markup.
REFUSING_SYSTEMCTL = """#!/bin/sh
printf '%s %s\\n' "$(basename "$0")" "$*" >> "$COUNTDECK_FAKE_POWER_LOG"
echo 'Access <b>denied</b> & logged' >&2
exit 1
"""
FAILURE = "systemctl poweroff failed with exit status 1: Access <b>denied</b> & logged"
# The notification's body: the same text, its markup escaped.
FAILURE_BODY = ("systemctl poweroff failed with exit status 1: "
                "Access &lt;b&gt;denied&lt;/b&gt; &amp; logged")
# Waits on the desktop's authorisation prompt, which the person (away) never answers, and is
# refused in the end.
PROMPTING_SYSTEMCTL = """#!/bin/sh
printf '%s %s\\n' "$(basename "$0")" "$*" >> "$COUNTDECK_FAKE_POWER_LOG"
sleep 15
echo 'Access denied' >&2
exit 1
"""
PROMPTED_FAILURE = "systemctl poweroff failed with exit status 1: Access denied"


class FakeSystemctl(DesktopTest):
    """A desktop whose systemctl is the class's `systemctl` script."""

    systemctl = REFUSING_SYSTEMCTL

    def setUp(self):
        super().setUp()
        path = os.path.join(self.desktop.root, "bin", "systemctl")
        with open(path, "w") as script:
            script.write(self.systemctl)
        os.chmod(path, 0o755)


class RefusedPowerAction(FakeSystemctl):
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
        self.assertEqual((told[0]["body"], told[0]["actions"]), (FAILURE_BODY, []))
        lines = wait_for(lambda: self.failure_lines(app), "the failure on the page's console")
        self.assertIn(FAILURE, lines[0])


class PowerActionWaitingOnAuthorisation(FakeSystemctl):
    systemctl = PROMPTING_SYSTEMCTL

    def test_a_refusal_after_15_s_is_logged_and_told_to_the_desktop(self):
        notifications = self.start_notification_service()
        self.desktop.start_tray_host()
        app, driver = self.start_countdeck(driven=True)
        driver.press_keys("m", "1", "Enter")
        self.assertEqual(driver.call("window.hide"), ("ok", None))
        app.wait_for_window_state("hidden", viewable=False)
        wait_for(lambda: self.desktop.power_commands(), "the fake systemctl")

        told = wait_for(lambda: [n for n in self.calls(notifications, "notify")
                                 if n["summary"] == "Shutdown failed"], "the failure notice")
        self.assertEqual(told[0]["body"], PROMPTED_FAILURE)
        # A hidden console holds its views still; the log catches up once the window is shown.
        self.assertEqual(driver.call("window.show"), ("ok", None))
        app.wait_for_window_state("shown", viewable=True)
        wait_for(lambda: "ERROR: ACTION FAILED." in " ".join(self.event_log(driver)),
                 "the failure logged")
        # Each line reads "> [hh:mm:ss] TEXT".
        log = [line.split("] ", 1)[-1] for line in self.event_log(driver)]
        executing = log.index("TIMER ELAPSED. EXECUTING...")
        self.assertEqual(log[executing:], ["TIMER ELAPSED. EXECUTING...",
                                           "AWAITING AUTHORIZATION...", "ERROR: ACTION FAILED."])
        self.assertEqual(self.desktop.power_commands(), ["systemctl poweroff"])


if __name__ == "__main__":
    unittest.main()
