"""The console asks the system (logind on the system bus, here a fake on a private bus) whether a
power action may run as soon as the knob reaches its mode: "no" refuses START with a line in the
log, "challenge" arms and says authorisation will be needed; an answer still out at START arms at
once and acts on the sequence when it comes."""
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
        # The knob asks; by START the answer is known, and nothing is armed even for a moment.
        driver.press_keys("m")
        wait_for(lambda: self.calls(logind, "CanPowerOff"), "the question")
        driver.press_keys("2", "Enter")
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

    def test_presses_while_a_slow_answer_is_awaited_act_and_move_no_moment(self):
        # logind answers 1.5 s late. START, the knob turned and START again within that time:
        # the first START armed at once, the rest found the console armed; the action comes
        # once, a tick after the three seconds from the press.
        logind = self.start_logind(answer_after=1.5)
        app, driver = self.start_countdeck(driven=True)
        # The press lies between the page's clock just before START and just after it: on a busy
        # machine the key's own handlers can take a tenth of a second.
        before, after = driver.execute("""const press = (key) => {
              window.dispatchEvent(new KeyboardEvent("keydown", { key }));
              window.dispatchEvent(new KeyboardEvent("keyup", { key }));
            };
            press("m");
            press("3");
            const before = Date.now() / 1000;
            press("Enter");
            return [before, Date.now() / 1000];""")
        driver.press_keys("m")
        driver.press_keys("Enter")
        wait_for(lambda: self.desktop.power_commands(), "the fake systemctl", interval=0.05)
        acted = time.time()
        self.assertEqual([c["call"] for c in self.calls(logind, "CanPowerOff")], ["CanPowerOff"])
        self.assertEqual(self.desktop.power_commands(), ["systemctl poweroff"])
        self.assertGreaterEqual(acted, before + 4 - 0.1)
        self.assertLess(acted, after + 4 + 1.0)
        log = wait_for(lambda: (log := self.event_log(driver)) and log[-1].endswith(
            "TIMER ELAPSED. EXECUTING...") and log, "the action in the log")
        self.assertEqual(sum("ARMED FOR" in line for line in log), 1, log)
        app.assert_running()

if __name__ == "__main__":
    unittest.main()
