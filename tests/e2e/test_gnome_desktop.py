"""The console on GNOME Shell with the AppIndicator extension (tools/harness/gnome_desktop.py): the
icon in the top bar clicked as a person clicks it, the unit shown beside it from the menu and from
a double click with the keyboard focus, and the warning's banner, its Abort button and the banner
itself clicked."""
import re
import time
import unittest

from harness import SCREEN, DesktopTest, wait_for
from harness.gnome_desktop import GnomeDesktop

COMPACT = (320, 160)
FULL = (640, 780)
GAP = 10  # between the top bar and the unit
MARGIN = 20  # between the unit and the screen's right edge when no icon point is known
# A shutdown in 20 s: TRAY brings the warning at once; the shutdown would be due 21 s in.
COUNTDOWN = "20"
DUE_AFTER = 21.0
TITLE = "Shutdown in"  # the warning's title, as the banner shows it


def middle(box):
    return (box[0] + box[2] // 2, box[1] + box[3] // 2)


class ConsoleOnGnome(DesktopTest):
    def setUp(self):
        super().setUp()
        self.shell = GnomeDesktop(self.desktop).start()
        self.app, self.driver = self.start_countdeck(driven=True)

    def work_area(self):
        text = self.desktop.run("xprop", "-root", "_NET_WORKAREA").stdout
        x, y, width, height = map(int, re.findall(r"\d+", text.split("=", 1)[1])[:4])
        return {"x": x, "y": y, "width": width, "height": height}

    def keys(self, *keys):
        self.desktop.run("xdotool", "key", "--delay", "50", *keys)

    def log(self):
        return " ".join(self.event_log(self.driver))

    def to_tray(self):
        self.driver.click("button[title='Minimize to Tray']")
        self.app.wait_for_window_state("hidden in the tray", viewable=False)

    def assert_focused_and_escape_taken(self, what):
        """The unit holds the keyboard focus: the first Escape brings the full console back."""
        wait_for(lambda: self.desktop.run("xdotool", "getwindowfocus").stdout.strip()
                 == str(int(self.app.window)), f"the focus on the unit {what}")
        self.keys("Escape")
        self.app.wait_for_window_state(f"the full console after Escape {what}", viewable=True,
                                       width=FULL[0], height=FULL[1])

    def test_the_top_bar_icon_menu_and_banner_as_a_person_clicks_them(self):
        app, shell = self.app, self.shell
        app.wait_for_window_state("the console", viewable=True, width=FULL[0], height=FULL[1])
        wait_for(lambda: "READY FOR INPUT" in self.log(), "the page ready")
        icon = wait_for(shell.settled(shell.find_tray_icon), "the icon in the top bar",
                        interval=0.5)
        point = middle(icon)
        area = self.work_area()

        # One click opens the menu (the extension's choice); its "Open Compact Unit" before the
        # icon ever sent a point: the unit below the top bar at the right, the icon's side.
        self.to_tray()
        shell.click(*point)
        item = wait_for(shell.settled(lambda: shell.find_text("Open Compact Unit")),
                        "the icon's menu", interval=0.5)
        shell.screenshot("gnome-menu-open.png")
        shell.click(*middle(item))
        app.wait_for_window_state(
            "the unit from the menu, below the top bar at the right", viewable=True,
            width=COMPACT[0], height=COMPACT[1],
            x=area["x"] + area["width"] - COMPACT[0] - MARGIN, y=area["y"] + GAP)
        shell.screenshot("gnome-menu-placement.png")
        self.assert_focused_and_escape_taken("from the menu")

        # A double click sends Activate with the icon's point: the unit right below the icon.
        self.to_tray()
        shell.double_click(*point)
        app.wait_for_window_state(
            "the unit beside the icon after a double click", viewable=True,
            x=max(0, min(point[0] - COMPACT[0] // 2, area["x"] + area["width"] - COMPACT[0])),
            y=area["y"] + GAP)
        self.assert_focused_and_escape_taken("from a double click")

        # The warning's banner: its Abort button aborts; then a click on the banner itself. ("m"
        # turns the mode switch from the alarm to shutdown, where it stays; "c" clears the entry
        # the last countdown left.)
        for what, mode_keys, words in (("its Abort button", ["m"], "Abort"),
                                       ("the banner itself", [], TITLE)):
            armed = self.log().count("ARMED FOR: SHUTDOWN")
            aborted = self.log().count("OPERATION ABORTED.")
            self.driver.press_keys(*mode_keys, "c", *COUNTDOWN, "Enter")
            wait_for(lambda: self.log().count("ARMED FOR: SHUTDOWN") > armed,
                     "the shutdown countdown")
            started = time.monotonic()
            self.to_tray()
            # The shell shows one banner at a time, its own (to root, on the screen lock) first.
            wait_for(shell.settled(lambda: shell.find_text(TITLE)), "the warning's banner",
                     interval=0.5)
            spot = wait_for(shell.settled(lambda: shell.find_text(words)), what, interval=0.5)
            shell.screenshot("gnome-warning.png")
            shell.click(*middle(spot))
            wait_for(lambda: shell.find_text(TITLE) is None, f"the banner gone after {what}",
                     interval=0.5)
            # The person's hand leaves the banners' place: the shell holds new banners back
            # while the pointer is there.
            shell.move(SCREEN[0] // 2, SCREEN[1] - 100)
            # The event log is on the full console: the unit shown, then Escape.
            self.assertEqual(self.driver.call("window.show"), ("ok", None))
            app.wait_for_window_state("the unit shown", viewable=True)
            self.driver.press_keys("Escape")
            app.wait_for_window_state("the full console", viewable=True, width=FULL[0],
                                      height=FULL[1])
            wait_for(lambda: self.log().count("OPERATION ABORTED.") > aborted,
                     f"the abort by {what} in the event log")
        wait_for(lambda: time.monotonic() > started + DUE_AFTER + 2, "the shutdown's due time",
                 timeout=DUE_AFTER + 60, interval=0.5)
        self.assertEqual(self.desktop.power_commands(), [])
        app.assert_running()


if __name__ == "__main__":
    unittest.main()
