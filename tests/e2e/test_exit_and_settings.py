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


class PrivateFolders(DesktopTest):
    def test_the_data_and_cache_folders_are_the_users_alone(self):
        # They hold the settings and a chosen alarm sound. One made open by an earlier version is
        # tightened; one that is missing is made so.
        data = os.path.join(self.desktop.env["XDG_DATA_HOME"], "dev.vxt52.countdeck")
        cache = os.path.join(self.desktop.env["XDG_CACHE_HOME"], "dev.vxt52.countdeck")
        os.makedirs(data, mode=0o755)
        os.chmod(data, 0o755)
        if os.path.isdir(cache):
            os.chmod(cache, 0o755)
        app, _ = self.start_countdeck()
        app.wait_for_paint()
        self.assertEqual({path: oct(os.stat(path).st_mode & 0o777) for path in (data, cache)},
                         {data: "0o700", cache: "0o700"})


if __name__ == "__main__":
    unittest.main()
