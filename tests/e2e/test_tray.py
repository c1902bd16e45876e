"""The tray icon as a tray host drives it over D-Bus, and start-up without a tray."""
import re
import unittest

from harness import (
    SCREEN, TITLE, TRAY_ITEM_INTERFACE, TRAY_ITEM_PATH, Countdeck, DesktopTest, wait_for)


class TrayIcon(DesktopTest):
    def setUp(self):
        super().setUp()
        self.tray_host = self.desktop.start_tray_host()

    def start_registered(self):
        app, driver = self.start_countdeck()
        wait_for(lambda: self.tray_host.find(app.tray_registration()),
                 "the icon to register with the tray host")
        return app

    def item_call(self, app, method, *args):
        return self.desktop.run("gdbus", "call", "--session", "--dest", app.tray_item_name(),
                                "--object-path", TRAY_ITEM_PATH, "--method",
                                f"{TRAY_ITEM_INTERFACE}.{method}", "--", *map(str, args)).stdout

    def test_item_properties_as_a_tray_host_reads_them(self):
        app = self.start_registered()
        properties = self.desktop.run(
            "gdbus", "call", "--session", "--dest", app.tray_item_name(), "--object-path",
            TRAY_ITEM_PATH, "--method", "org.freedesktop.DBus.Properties.GetAll",
            TRAY_ITEM_INTERFACE).stdout
        for expected in ("'Category': <'ApplicationStatus'>", "'Id': <'countdeck'>",
                         "'Title': <''>", "'Status': <'Active'>", "'WindowId': <0>",
                         "'IconName': <''>", "'ItemIsMenu': <false>",
                         "'Menu': <objectpath '/MenuBar'>",
                         "'ToolTip': <('', @a(iiay) [], '', '')>"):
            self.assertIn(expected, properties)
        # One 32 x 32 pixmap of 4 bytes a pixel.
        pixmap = re.search(r"'IconPixmap': <\[\(32, 32, \[([^\]]*)\]\)\]>", properties)
        self.assertIsNotNone(pixmap, properties[:400])
        self.assertEqual(len(pixmap.group(1).split(",")), 32 * 32 * 4)

    def test_menu_has_its_two_items_in_order(self):
        app = self.start_registered()
        self.assertEqual(list(self.desktop.tray_menu_items(app.process.pid)),
                         ["Open Compact Unit", "Exit"])

    def test_activate_hides_then_shows_next_to_the_point(self):
        app = self.start_registered()
        app.wait_for_window_state("the console on screen", viewable=True)
        self.item_call(app, "Activate", 1700, 1045)
        app.wait_for_window_state("hidden by a left click", viewable=False)
        self.item_call(app, "Activate", 1700, 1045)
        # Centred on the point, 10 px above it: the point is in the lower half of the monitor.
        app.wait_for_window_state("shown next to the icon", viewable=True, x=1700 - 160,
                                  y=1045 - 160 - 10)

    def test_every_show_after_tray_lands_next_to_the_icon(self):
        # Day to day: TRAY, the icon, Escape, again and again. Between two shows the page moves
        # the window itself (centred, then to the corner), so each show must move it back.
        app, driver = self.start_countdeck(driven=True)
        wait_for(lambda: self.tray_host.find(app.tray_registration()),
                 "the icon to register with the tray host")
        for point in [(1700, 1045), (1700, 1045), (900, 1045)]:
            driver.click('button[title="Minimize to Tray"]')
            app.wait_for_window_state("hidden in the tray", viewable=False, width=320, height=160)
            self.item_call(app, "Activate", *point)
            app.wait_for_window_state(f"shown next to the icon at {point}", viewable=True,
                                      x=point[0] - 160, y=point[1] - 160 - 10)
            driver.press_keys("Escape")
            app.wait_for_window_state("the full console, centred", width=640, height=780,
                                      x=(SCREEN[0] - 640) // 2, y=(SCREEN[1] - 780) // 2)

    def test_a_size_asked_for_just_before_a_hide_is_the_size_it_comes_back_at(self):
        # TRAY on a busy machine: the page's size, position and hide all reach the host before
        # GTK's next frame.
        app, driver = self.start_countdeck(driven=True)
        wait_for(lambda: self.tray_host.find(app.tray_registration()),
                 "the icon to register with the tray host")
        app.wait_for_window_state("the console on screen", viewable=True)
        driver.execute("""const host = window.webkit.messageHandlers.countdeck;
            host.postMessage({ cmd: "window.set_size", args: { width: 320, height: 160 } });
            host.postMessage({ cmd: "window.set_position", args: { x: 1580, y: 860 } });
            host.postMessage({ cmd: "window.hide", args: {} });""")
        hidden = app.wait_for_window_state("hidden", viewable=False, x=1580, y=860)
        self.assertEqual((hidden["width"], hidden["height"]), (320, 160))
        self.item_call(app, "Activate", 1700, 1045)
        # From its first look on screen the window is the compact unit.
        shown = app.wait_for_window_state("shown next to the icon", viewable=True)
        self.assertEqual((shown["width"], shown["height"]), (320, 160))

    def test_show_goes_to_corner_then_next_to_right_clicked_icon(self):
        app = self.start_registered()
        app.click_tray_menu("Open Compact Unit")
        app.wait_for_window_state("at the corner", viewable=True, x=SCREEN[0] - 340,
                                  y=SCREEN[1] - 220)
        self.item_call(app, "ContextMenu", 1700, 5)
        app.click_tray_menu("Open Compact Unit")
        app.wait_for_window_state("below the icon at the top", x=1540, y=15)

    def test_two_starts_give_two_programs_each_with_window_and_icon(self):
        first = self.start_registered()
        second = Countdeck(self.desktop)
        wait_for(lambda: len(self.desktop.run("xdotool", "search", "--name", f"^{TITLE}$",
                                              check=False).stdout.split()) == 2,
                 "a second console window")
        wait_for(lambda: self.tray_host.find(
            second.tray_registration()), "the second icon")
        first.assert_running()
        second.assert_running()

    def test_exit_ends_the_program_with_status_zero(self):
        app = self.start_registered()
        app.click_tray_menu("Exit")
        self.assertEqual(app.wait_for_exit(), 0)
        self.assertEqual(self.desktop.power_commands(), [])


class NoTrayHost(DesktopTest):
    def test_hide_minimises_instead_so_the_window_is_not_stranded(self):
        app, driver = self.start_countdeck(driven=True)
        self.assertEqual(driver.call("window.hide"), ("ok", None))
        # A later request is answered only after the hide request was handled.
        driver.call("window.current_monitor")
        self.assertTrue(app.window_info()["viewable"])


class TrayHostAppearingLater(DesktopTest):
    def test_icon_registers_and_hide_hides_once_a_tray_host_appears(self):
        app, driver = self.start_countdeck(driven=True)
        tray_host = self.desktop.start_tray_host()
        wait_for(lambda: tray_host.find(app.tray_registration()),
                 "the icon to register with the tray host that appeared")
        # The host learns of the tray host right after registering; hide waits for that.
        wait_for(lambda: driver.call("window.hide") and not app.window_info()["viewable"],
                 "hide to hide now that a tray host shows the icon")


class TrayHostDroppingTheIcon(DesktopTest):
    def test_icon_registers_again_when_the_tray_host_drops_it(self):
        # GNOME's tray extension drops an item whose first look-up it fumbles on a busy login,
        # and says so; the icon would be gone until the console restarts.
        tray_host = self.desktop.start_tray_host()
        app, _ = self.start_countdeck()
        registered = app.tray_registration()
        wait_for(lambda: tray_host.find(registered), "the icon to register")
        for drop in (1, 2):
            self.desktop.run("gdbus", "call", "--session", "--dest",
                             "org.kde.StatusNotifierWatcher", "--object-path",
                             "/StatusNotifierWatcher", "--method",
                             "dev.vxt52.countdeck.TestWatcher.DropItems")
            wait_for(lambda: sum(bool(re.search(registered, line))
                                 for line in list(tray_host.lines)) > drop,
                     f"the icon to register again after drop {drop}")
        app.assert_running()


class NoSessionBus(DesktopTest):
    session_bus = False

    def test_starts_without_tray_and_says_so(self):
        app, _ = self.start_countdeck()
        app.wait_for_window_state("the console on screen", viewable=True)
        wait_for(lambda: app.stderr.find("starting without a tray icon"), "the notice on stderr")
        app.assert_running()


if __name__ == "__main__":
    unittest.main()
