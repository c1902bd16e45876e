"""The desktop warning 30 seconds before a power action, for a person not looking at the console:
a notification over the session bus whose Abort aborts, withdrawn when the window is shown, and a
countdown that goes on where no notification service runs."""
import json
import os
import signal
import subprocess
import time
import unittest

from harness import (
    SYSTEM_PYTHON, DesktopTest, LineReader, module_command, page_held_still, wait_for,
    web_processes)
from test_engine import kill_web_process

# A shutdown countdown of 31 s reaches its 30-second warning at the first tick and acts 32 s in.
COUNTDOWN = "31"
ACTS_AFTER = 32.0


def web_process(app):
    (web,) = wait_for(lambda: web_processes(app), "the web process")
    return web


class PowerWarning(DesktopTest):
    def start_notification_service(self, press_abort=False, abort_from=None, click=False,
                                   process=None):
        """The fake service's calls, one parsed JSON record each, as they arrive. It chooses Abort
        on each notification, or on the `abort_from`th and later; with `click`, it clicks the
        notification itself (its default action) and leaves it on screen. `process`, a list, is
        given the service's process."""
        argv = module_command("fake_notifications")
        if press_abort:
            argv.append("--abort")
        if click:
            argv.append("--click")
        if abort_from is not None:
            argv.append(f"--abort-from={abort_from}")
        service = self.processes.start(
            "fake notifications", argv,
            env=self.desktop.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = LineReader(service.stdout)
        wait_for(lambda: output.find(r'"call": "ready"'), "the fake notification service")
        if process is not None:
            process.append(service)
        return output

    def calls(self, output, kind):
        return [record for line in list(output.lines)
                if (record := json.loads(line)).get("call") == kind]

    def start_hidden_shutdown_countdown(self):
        """The console, set to shut down in 31 s, then hidden in the tray: nobody is looking at
        it. (Without a tray host, hiding would minimise instead.)"""
        self.desktop.start_tray_host()
        app, driver = self.start_countdeck(driven=True)
        driver.press_keys("m", *COUNTDOWN, "Enter")
        started = time.monotonic()
        self.assertEqual(driver.call("window.hide"), ("ok", None))
        app.wait_for_window_state("hidden", viewable=False)
        return app, driver, started

    def open_notifications(self, output):
        """Ids of the notifications still on the desktop: neither closed nor answered."""
        gone = {record["id"]
                for record in self.calls(output, "close") + self.calls(output, "pressed")}
        return [record["id"] for record in self.calls(output, "notify") if record["id"] not in gone]

    def assert_nothing_ran_by(self, moment):
        """Past the moment the shutdown was due (monotonic seconds), nothing has run."""
        time.sleep(max(0.0, moment - time.monotonic()))
        self.assertEqual(self.desktop.power_commands(), [])

    def log(self, driver):
        return driver.execute(
            'return [...document.querySelectorAll(".log-entry")].map((e) => e.textContent)')

    def test_abort_on_the_notification_aborts_and_nothing_shuts_down(self):
        notifications = self.start_notification_service(press_abort=True)
        app, driver, started = self.start_hidden_shutdown_countdown()

        shown = wait_for(lambda: self.calls(notifications, "notify"), "the warning")[0]
        self.assertEqual(shown["summary"], "Shutdown in 30 s")
        self.assertEqual(shown["body"],
                         "The computer shuts down when the countdown ends. "
                         "Click this warning to abort.")
        # A click on the warning itself (its default action) aborts as the Abort button does.
        self.assertEqual(shown["actions"], ["default", "Abort", "abort", "Abort"])
        self.assertEqual((shown["app"], shown["icon"]), ("countdeck", "countdeck"))
        # The compiled-in 32 x 32 RGBA icon goes along as image data.
        self.assertEqual(shown["image"], [32, 32, 128, 32 * 32 * 4])

        wait_for(lambda: self.calls(notifications, "pressed"), "Abort to be chosen")
        # A hidden console holds its views still; the log catches up once the window is shown.
        self.assertEqual(driver.call("window.show"), ("ok", None))
        app.wait_for_window_state("shown", viewable=True)
        wait_for(lambda: any(line.endswith("OPERATION ABORTED.") for line in self.log(driver)),
                 "the abort in the event log")
        self.assert_nothing_ran_by(started + ACTS_AFTER + 2)
        self.assertNotIn("TIMER ELAPSED. EXECUTING...", " ".join(self.log(driver)))
        app.assert_running()

    def test_a_click_on_the_warning_aborts_and_takes_the_warning_off_the_desktop(self):
        # A daemon without buttons: the click invokes the default action and the notification
        # stays on screen until the program closes it.
        notifications = self.start_notification_service(click=True)
        app, driver, started = self.start_hidden_shutdown_countdown()
        shown = wait_for(lambda: self.calls(notifications, "notify"), "the warning")[0]
        wait_for(lambda: self.calls(notifications, "clicked"), "the warning to be clicked")
        closed = wait_for(lambda: self.calls(notifications, "close"), "the clicked warning closed")
        # Closed as answered, while the console is still out of view, not replaced by another.
        self.assertEqual([record["id"] for record in closed], [shown["id"]])
        self.assertEqual(len(self.calls(notifications, "notify")), 1)
        self.assertEqual(app.window_info()["viewable"], False)
        self.assertEqual(driver.call("window.show"), ("ok", None))
        wait_for(lambda: any(line.endswith("OPERATION ABORTED.") for line in self.log(driver)),
                 "the abort in the event log")
        self.assert_nothing_ran_by(started + ACTS_AFTER + 2)
        app.assert_running()

    def test_showing_the_window_withdraws_the_warning(self):
        notifications = self.start_notification_service()
        app, driver, _ = self.start_hidden_shutdown_countdown()
        shown = wait_for(lambda: self.calls(notifications, "notify"), "the warning")[0]
        self.assertEqual(driver.call("window.show"), ("ok", None))
        closed = wait_for(lambda: self.calls(notifications, "close"), "the warning withdrawn")
        self.assertEqual([record["id"] for record in closed], [shown["id"]])
        # The countdown itself goes on.
        self.assertIn("ARMED FOR: SHUTDOWN", " ".join(self.log(driver)))
        self.assertNotIn("OPERATION ABORTED.", " ".join(self.log(driver)))

    def test_exit_from_the_tray_takes_the_warning_off_the_desktop(self):
        # The program ends right after it asks the service to close the warning: the request
        # must have left before then, or the warning of a shutdown that never comes stays.
        notifications = self.start_notification_service()
        app, _, _ = self.start_hidden_shutdown_countdown()
        shown = wait_for(lambda: self.calls(notifications, "notify"), "the warning")[0]
        app.click_tray_menu("Exit")
        self.assertEqual(app.wait_for_exit(), 0, app.stderr.text())
        closed = wait_for(lambda: self.calls(notifications, "close"), "the warning taken back")
        self.assertEqual([record["id"] for record in closed], [shown["id"]])
        self.assertEqual(self.desktop.power_commands(), [])

    def test_tray_within_the_last_30_seconds_warns_and_abort_works(self):
        notifications = self.start_notification_service(press_abort=True)
        self.desktop.start_tray_host()
        app, driver = self.start_countdeck(driven=True)
        # The person is at the console, which holds the focus, until TRAY.
        self.desktop.run("xdotool", "windowfocus", "--sync", app.window)
        wait_for(lambda: driver.execute("return document.hasFocus()"), "the page to have focus")
        driver.press_keys("m", *COUNTDOWN, "Enter")
        started = time.monotonic()
        wait_for(lambda: driver.execute(
            "return document.querySelector('.digits').textContent") <= "00:00:28",
            "the countdown to pass its 30-second mark", interval=0.2)
        self.assertEqual(self.calls(notifications, "notify"), [])
        driver.click("button[title='Minimize to Tray']")
        app.wait_for_window_state("hidden in the tray", viewable=False)
        shown = wait_for(lambda: self.calls(notifications, "notify"), "the warning")
        self.assertRegex(shown[0]["summary"], r"^Shutdown in (2[0-8]|1\d) s$")
        wait_for(lambda: self.calls(notifications, "pressed"), "Abort to be chosen")
        self.assert_nothing_ran_by(started + ACTS_AFTER + 2)
        self.assertEqual(self.open_notifications(notifications), [])
        app.assert_running()

    def test_a_page_held_still_across_the_30_second_mark_does_not_delay_the_warning(self):
        notifications = self.start_notification_service()
        self.desktop.start_tray_host()
        app, driver = self.start_countdeck(driven=True)
        pressed = driver.press_keys("m", "3", "3", "Enter")
        warned_by = pressed + 3 + 1  # the mark three ticks in, then a second at most
        self.assertEqual(driver.call("window.hide"), ("ok", None))
        app.wait_for_window_state("hidden", viewable=False)
        # Hidden, the display holds still; the clock says when 31 s are shown.
        time.sleep(max(0.0, pressed + 2.2 - time.time()))
        self.assertEqual(self.calls(notifications, "notify"), [])
        with page_held_still(app):
            shown = wait_for(lambda: self.calls(notifications, "notify"), "the warning",
                             interval=0.05)
            self.assertLessEqual(time.time(), warned_by)
            time.sleep(max(0.0, warned_by + 1 - time.time()))
        self.assertRegex(shown[0]["summary"], r"^Shutdown in (30|29) s$")
        # The page going on gives no second warning; shown, the console takes it back.
        time.sleep(2)
        self.assertEqual(len(self.calls(notifications, "notify")), 1)
        self.assertEqual(driver.call("window.show"), ("ok", None))
        self.desktop.run("xdotool", "windowactivate", "--sync", app.window, check=False)
        wait_for(lambda: not self.open_notifications(notifications), "the warning taken back")
        driver.press_keys("q")
        app.assert_running()

    def start_other_window(self):
        """Another program's window on the desktop, to hold the keyboard focus; its X id."""
        script = ("import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk; "
                  "w = Gtk.Window(title='Another window'); w.set_default_size(200, 100); "
                  "w.move(1500, 800); w.show_all(); Gtk.main()")
        self.processes.start("another window", [SYSTEM_PYTHON, "-c", script], env=self.desktop.env)
        found = wait_for(lambda: self.desktop.run("xdotool", "search", "--name", "^Another window$",
                                                  check=False).stdout.split(), "another window")
        return found[0]

    def test_a_console_shown_but_not_focused_keeps_the_warning_until_it_is_focused(self):
        notifications = self.start_notification_service()
        self.desktop.start_tray_host()
        other = self.start_other_window()
        app, driver = self.start_countdeck(driven=True)
        self.desktop.run("xdotool", "windowfocus", "--sync", app.window)
        wait_for(lambda: driver.execute("return document.hasFocus()"), "the page to have focus")
        driver.press_keys("m", *COUNTDOWN, "Enter")
        wait_for(lambda: driver.execute(
            "return document.querySelector('.digits').textContent") <= "00:00:28",
            "the countdown to pass its 30-second mark", interval=0.2)
        driver.click("button[title='Minimize to Tray']")
        app.wait_for_window_state("hidden in the tray", viewable=False)
        wait_for(lambda: self.open_notifications(notifications), "the warning")

        # The console is shown again while another window keeps the focus: still out of view.
        self.desktop.run("xdotool", "windowfocus", "--sync", other)
        self.assertEqual(driver.call("window.show"), ("ok", None))
        app.wait_for_window_state("shown", viewable=True)
        wait_for(lambda: driver.execute(
            "return document.visibilityState === 'visible' && !document.hasFocus()"),
            "the page to be shown without the focus")
        # Not a moment without a warning on the desktop from then on (it may be a new one).
        seen_until = time.monotonic() + 1.5
        while time.monotonic() < seen_until:
            wait_for(lambda: self.open_notifications(notifications), "a warning on the desktop",
                     timeout=1.0, interval=0.05)
            time.sleep(0.1)

        # The person comes to the console: the warning goes.
        self.desktop.run("xdotool", "windowfocus", "--sync", app.window)
        wait_for(lambda: not self.open_notifications(notifications), "the warning withdrawn")
        self.assertEqual(self.desktop.power_commands(), [])
        app.assert_running()

    def test_the_warning_outlasts_a_reload_and_its_abort_reaches_the_new_page(self):
        service = []
        notifications = self.start_notification_service(process=service)
        app, driver, started = self.start_hidden_shutdown_countdown()
        first = wait_for(lambda: self.calls(notifications, "notify"), "the warning")[0]
        kill_web_process(app)
        wait_for(lambda: app.stderr.find(r"page is back"), "the page to be loaded again")
        # The host keeps the warning through the reload: never taken off, never given again.
        time.sleep(2)
        self.assertEqual(self.open_notifications(notifications), [first["id"]])
        self.assertEqual(len(self.calls(notifications, "notify")), 1)
        service[0].send_signal(signal.SIGUSR1)
        wait_for(lambda: self.calls(notifications, "pressed"), "Abort to be chosen")
        self.assert_nothing_ran_by(started + ACTS_AFTER + 2)
        self.assertEqual(self.open_notifications(notifications), [])
        app.assert_running()

    def test_a_console_shown_while_its_page_was_gone_takes_the_old_warning_back(self):
        notifications = self.start_notification_service()
        app, driver, _ = self.start_hidden_shutdown_countdown()
        first = wait_for(lambda: self.calls(notifications, "notify"), "the warning")[0]
        # The page is held still while the person brings the console back from the tray, so it
        # cannot take the warning back itself; then its engine ends.
        web = web_process(app)
        os.kill(web, signal.SIGSTOP)
        try:
            self.desktop.click_tray_icon(app.process.pid, 1700, 1045)
            app.wait_for_window_state("shown from the tray", viewable=True)
            self.desktop.run("xdotool", "windowfocus", "--sync", app.window)
        finally:
            os.kill(web, signal.SIGKILL)
        wait_for(lambda: app.stderr.find(r"page is back"), "the page to be loaded again")
        closed = wait_for(lambda: self.calls(notifications, "close"), "the old warning withdrawn")
        self.assertEqual([record["id"] for record in closed], [first["id"]])
        # The reloaded console, in view, took the countdown up to its end and warned of nothing.
        wait_for(lambda: self.desktop.power_commands(), "the fake systemctl",
                 timeout=ACTS_AFTER + 60)
        self.assertEqual(len(self.calls(notifications, "notify")), 1)
        self.assertEqual(self.open_notifications(notifications), [])

    def test_a_warning_is_closed_even_when_the_process_ends_right_after(self):
        # The warnings' own end with nothing of the program's teardown after it: the close must
        # have left before the process is gone. (The program's Exit above leaves it more time.)
        helper = os.environ.get("COUNTDECK_WARNING_AT_EXIT")
        self.assertTrue(helper, "COUNTDECK_WARNING_AT_EXIT names no helper (run through CTest)")
        notifications = self.start_notification_service()
        ended = self.desktop.run(helper, check=False)
        self.assertEqual((ended.returncode, ended.stdout), (0, "shown\n"), ended.stderr)
        shown = wait_for(lambda: self.calls(notifications, "notify"), "the warning")[0]
        closed = wait_for(lambda: self.calls(notifications, "close"), "the warning closed")
        self.assertEqual([record["id"] for record in closed], [shown["id"]])

    def test_a_restarted_notification_service_is_given_the_warning_again(self):
        first_service = []
        first = self.start_notification_service(process=first_service)
        app, driver, started = self.start_hidden_shutdown_countdown()
        shown = wait_for(lambda: self.calls(first, "notify"), "the warning")[0]
        # The service restarts (an update, a crash, a desktop shell restarted); the person away
        # chooses Abort on what the new one shows.
        self.processes.stop(first_service[0])
        again = self.start_notification_service(press_abort=True)
        given = wait_for(lambda: self.calls(again, "notify"), "the warning given again")
        self.assertEqual(len(given), 1, given)
        # The host gives the warning showing again as it was. A service that goes while its
        # Notify is still unanswered fails that call instead, and the page asks again with the
        # seconds left by then.
        self.assertRegex(given[0]["summary"], r"^Shutdown in ([1-2]?[0-9]|30) s$")
        self.assertEqual(given[0]["actions"], shown["actions"])
        self.assertIn("abort", given[0]["actions"])
        wait_for(lambda: self.calls(again, "pressed"), "Abort to be chosen")
        self.assert_nothing_ran_by(started + ACTS_AFTER + 2)
        self.assertEqual(self.open_notifications(again), [])
        app.assert_running()

    def test_without_a_notification_service_the_countdown_goes_on(self):
        app, driver, _ = self.start_hidden_shutdown_countdown()
        wait_for(lambda: self.desktop.power_commands(), "the fake systemctl",
                 timeout=ACTS_AFTER + 60)
        self.assertEqual(self.desktop.power_commands(), ["systemctl poweroff"])
        # One line on standard error, nothing more.
        failures = [line for line in app.stderr.lines
                    if "the power warning could not be shown" in line]
        self.assertEqual(len(failures), 1, app.stderr.text())
        # No such service, or one the bus could not start.
        self.assertRegex(failures[0], r"org\.freedesktop\.DBus\.Error\.(ServiceUnknown|Spawn\.)")

if __name__ == "__main__":
    unittest.main()
