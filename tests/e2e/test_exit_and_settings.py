"""Ending the program from the page, and a page setting kept across a restart."""
import os
import unittest

from harness import DesktopTest

LOOP_ALARM = 'button[aria-label="LOOP ALARM"]'


class PageExit(DesktopTest):
    def test_exit_button_ends_the_program_with_status_zero(self):
        app, driver = self.start_countdeck(driven=True)
        try:
            driver.click('button[title="Exit System"]')
        except AssertionError:
            pass  # the window may be gone before the driver hears back
        self.assertEqual(app.wait_for_exit(), 0)


class StoredSettings(DesktopTest):
    def test_loop_alarm_off_is_found_again_after_a_restart(self):
        app, driver = self.start_countdeck(driven=True)
        driver.click('button[aria-label="System Settings"]')
        self.assertEqual(driver.execute(f"return document.querySelector('{LOOP_ALARM}')"
                                        ".getAttribute('aria-pressed')"), "true")
        driver.click(LOOP_ALARM)
        self.assertEqual(driver.execute("return localStorage.getItem('loop_alarm')"), "false")
        self.processes.stop(driver.process)
        self.assertEqual(self.processes.stop(app.process), 0)

        app, driver = self.start_countdeck(driven=True)
        driver.click('button[aria-label="System Settings"]')
        self.assertEqual(driver.execute(f"return document.querySelector('{LOOP_ALARM}')"
                                        ".getAttribute('aria-pressed')"), "false")
        # Kept in the data folder named by the application identifier.
        self.assertTrue(os.path.isdir(
            os.path.join(self.desktop.env["XDG_DATA_HOME"], "dev.vxt52.countdeck")))


if __name__ == "__main__":
    unittest.main()
