"""Before arming a power sequence the console asks the system (logind on the system bus, here a
fake on a private bus) whether the action may run: "no" refuses with a line in the log,
"challenge" arms and says authorisation will be needed."""
import time
import unittest

from harness import DesktopTest, wait_for


class PowerPermission(DesktopTest):
    def armed(self, driver, line):
        return wait_for(lambda: (log := self.event_log(driver)) and any(l.endswith(line) for l in log)
                        and log, f"{line!r} in the event log")

    def test_refused_action_is_not_armed(self):
        logind = self.start_logind(answer="no")
        app, driver = self.start_countdeck(driven=True)
        driver.press_keys("m", "2", "Enter")
        log = self.armed(driver, "DENIED: SHUTDOWN NOT PERMITTED HERE.")
        self.assertEqual([c["call"] for c in self.calls(logind, "CanPowerOff")], ["CanPowerOff"])
        self.assertFalse(any("ARMED FOR" in line for line in log), log)
        self.assertEqual(driver.execute("return document.querySelector('.digits').textContent"),
                         "00:00:02")
        app.assert_running()

    def test_action_needing_authorisation_is_armed_and_says_so(self):
        logind = self.start_logind(answer="challenge")
        app, driver = self.start_countdeck(driven=True)
        # Two turns of the knob: restart.
        driver.press_keys("m", "m", "1", "Enter")
        log = self.armed(driver, "NOTICE: RESTART NEEDS AUTHORIZATION.")
        self.assertTrue(log[-2].endswith("ARMED FOR: RESTART"), log)
        self.assertEqual([c["call"] for c in self.calls(logind, "CanReboot")], ["CanReboot"])
        wait_for(lambda: self.desktop.power_commands(), "the fake systemctl")
        self.assertEqual(self.desktop.power_commands(), ["systemctl reboot"])

    def test_a_slow_answer_does_not_move_the_planned_moment(self):
        # The machine is busy and logind answers two seconds late: the three seconds still run
        # from the press, and the action comes a tick after them.
        logind = self.start_logind(answer_after=2.0)
        app, driver = self.start_countdeck(driven=True)
        planned = driver.press_keys("m", "3", "Enter") + 4
        wait_for(lambda: self.desktop.power_commands(), "the fake systemctl", interval=0.05)
        acted = time.time()
        self.assertEqual([c["call"] for c in self.calls(logind, "CanPowerOff")], ["CanPowerOff"])
        self.assertEqual(self.desktop.power_commands(), ["systemctl poweroff"])
        self.assertGreaterEqual(acted, planned - 0.1)
        self.assertLess(acted, planned + 1.0)
        app.assert_running()


if __name__ == "__main__":
    unittest.main()
