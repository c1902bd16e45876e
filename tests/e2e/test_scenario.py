"""One whole use of the console, for the program built with AddressSanitizer and
UndefinedBehaviorSanitizer (scripts/test-hardened): start, a countdown to the (fake) power command,
TRAY, back from the tray, Exit from the tray menu. Any sanitizer report fails it."""
import re
import unittest

from harness import DesktopTest, wait_for

# What a sanitizer writes when it finds a fault (it also ends the program).
REPORT = r"ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer|SUMMARY: \w+Sanitizer"


class WholeUse(DesktopTest):
    def test_countdown_tray_and_exit(self):
        tray_host = self.desktop.start_tray_host()
        app, driver = self.start_countdeck(driven=True)
        wait_for(lambda: tray_host.find(app.tray_registration()),
                 "the icon to register with the tray host")

        # 1 second in shutdown mode: the fake systemctl is called two ticks later.
        driver.press_keys("1", "m", "Enter")
        wait_for(lambda: self.desktop.power_commands(), "the fake systemctl to be called")
        self.assertEqual(self.desktop.power_commands(), ["systemctl poweroff"])

        driver.click('button[title="Minimize to Tray"]')
        app.wait_for_window_state("hidden in the tray", viewable=False, width=320, height=160)
        self.desktop.click_tray_icon(app.process.pid, 1700, 1045)
        app.wait_for_window_state("shown next to the icon", viewable=True)

        app.click_tray_menu("Exit")
        self.assertEqual(app.wait_for_exit(), 0, app.stderr.text())
        self.assertIsNone(app.stderr.find(REPORT), app.stderr.text())
        # Nothing the page reported either: a sound still playing at exit ends as stopped.
        self.assertIsNone(app.stderr.find(r"CONSOLE ERROR"), app.stderr.text())


if __name__ == "__main__":
    unittest.main()
