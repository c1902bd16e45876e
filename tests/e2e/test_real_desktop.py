"""A day with the console on a real desktop, as Debian packages it (tools/harness/real_desktop.py):
Openbox, the Xfce panel hosting the tray icon, xfce4-notifyd showing the warning. The icon and the
warning's Abort button are found on screen and clicked with the real pointer, as a person would:
the icon in a screenshot of the panel, the button over AT-SPI, where the daemon tells assistive
technology where its buttons are."""
import re
import subprocess
import time
import unittest

from harness import SCREEN, DesktopTest, LineReader, wait_for
from harness.real_desktop import RealDesktop

COMPACT = (320, 160)
FULL = (640, 780)
GAP = 10  # between the icon and the unit
# Shutdown in 35 s: the warning comes at 30 s left, the shutdown would be due 36 s in.
COUNTDOWN = "35"
DUE_AFTER = 36.0
MEDIA_PLAYER_NAMES = "org.mpris.MediaPlayer2"


class DayOnARealDesktop(DesktopTest):
    def setUp(self):
        super().setUp()
        # Every name that comes or goes on the session bus under the media players' prefix.
        monitor = self.processes.start(
            "bus monitor",
            ["dbus-monitor", "--session", "type='signal',interface='org.freedesktop.DBus',"
             f"member='NameOwnerChanged',arg0namespace='{MEDIA_PLAYER_NAMES}'"],
            env=self.desktop.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.bus_names = LineReader(monitor.stdout)
        wait_for(lambda: self.bus_names.lines, "the bus monitor")
        self.real = RealDesktop(self.desktop).start()
        self.start_logind()  # which allows the shutdown
        self.app, self.driver = self.start_countdeck(driven=True)

    def work_area_centre(self):
        area = self.real.work_area()
        return {"x": area["x"] + (area["width"] - FULL[0]) // 2,
                "y": area["y"] + (area["height"] - FULL[1]) // 2}

    def beside(self, point):
        """Where the unit goes for a click at `point` in the panel: centred on it within the
        screen, 10 pixels off the panel's edge on the side away from the screen's edge."""
        area = self.real.work_area()
        x = max(0, min(point[0] - COMPACT[0] // 2, SCREEN[0] - COMPACT[0]))
        if point[1] > SCREEN[1] / 2:
            y = area["y"] + area["height"] - COMPACT[1] - GAP
        else:
            y = area["y"] + GAP
        return {"x": x, "y": y}

    def click_page_button(self, title):
        """Clicks the console's button with that title with the real pointer."""
        box = self.driver.execute(
            "const r = document.querySelector(`button[title='${arguments[0]}']`)"
            ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]", title)
        window = self.app.window_info()
        self.real.click(window["x"] + int(box[0]), window["y"] + int(box[1]))

    def keys(self, *keys):
        """Keys typed on the keyboard, into the focused window."""
        self.desktop.run("xdotool", "key", "--delay", "50", *keys)

    def log(self):
        return " ".join(self.driver.execute(
            'return [...document.querySelectorAll(".log-entry")].map((e) => e.textContent)'))

    def test_tray_shows_beside_the_icon_every_day_and_abort_on_the_warning_stops_a_shutdown(self):
        app, real = self.app, self.real
        centred = self.work_area_centre()
        app.wait_for_window_state("the console centred on the work area at start", viewable=True,
                                  width=FULL[0], height=FULL[1], **centred)
        app.wait_for_paint()
        icon = wait_for(lambda: real.find_tray_icon(self.desktop.screenshot("real-panel.png")),
                        "the icon in the panel's notification area", interval=0.5)
        point = (icon[0] + icon[2] // 2, icon[1] + icon[3] // 2)
        beside = self.beside(point)

        for day in range(3):
            self.click_page_button("Minimize to Tray")
            app.wait_for_window_state("hidden in the tray", viewable=False, width=COMPACT[0],
                                      height=COMPACT[1])
            real.click(*point)
            app.wait_for_window_state(f"shown beside the icon, time {day + 1}", viewable=True,
                                      **beside)
            if day == 0:
                self.desktop.screenshot("real-tray-placement.png")
            self.keys("Escape")
            app.wait_for_window_state("the full console centred on the work area again",
                                      width=FULL[0], height=FULL[1], **centred)

        # A shutdown in 35 s, and the console put away: nobody is looking at it.
        self.keys("m", *COUNTDOWN, "Return")
        wait_for(lambda: "ARMED FOR: SHUTDOWN" in self.log(), "the shutdown countdown")
        started = time.monotonic()
        self.click_page_button("Minimize to Tray")
        app.wait_for_window_state("hidden in the tray", viewable=False)

        abort = wait_for(lambda: real.find_button("xfce4-notifyd", "Abort"),
                         "the warning's Abort button on screen", interval=0.5)
        self.desktop.screenshot("real-warning.png")
        real.click(abort[0] + abort[2] // 2, abort[1] + abort[3] // 2)
        wait_for(lambda: real.find_button("xfce4-notifyd", "Abort") is None,
                 "the warning to go once Abort was clicked", interval=0.5)

        real.click(*point)
        app.wait_for_window_state("shown beside the icon after the warning", viewable=True,
                                  **beside)
        self.keys("Escape")  # the event log is on the full console
        app.wait_for_window_state("the full console", width=FULL[0], height=FULL[1], **centred)
        wait_for(lambda: "OPERATION ABORTED." in self.log(), "the abort in the event log")
        # Past the moment the shutdown was due, nothing has run.
        wait_for(lambda: time.monotonic() > started + DUE_AFTER + 2, "the shutdown's due time",
                 timeout=DUE_AFTER + 60, interval=0.5)
        self.assertEqual(self.desktop.power_commands(), [])
        self.assertNotIn("TIMER ELAPSED", self.log())
        app.assert_running()
        players = {match.group(0) for line in self.bus_names.lines
                   if (match := re.search(rf"{MEDIA_PLAYER_NAMES}\.[^\"]*", line))}
        self.assertEqual(players, set(), "media players appeared on the session bus")


if __name__ == "__main__":
    unittest.main()
