"""The console on i3 with dunst, as Debian packages them (tools/harness/i3_desktop.py): no tray host
(i3's bar holds XEmbed icons only), a window manager that ignores minimise requests, and a
notification daemon without buttons, clicked with the real pointer as a person clicks it."""
import time
import unittest

from harness import DesktopTest, wait_for
from harness.i3_desktop import I3Desktop

COMPACT = (320, 160)
FULL = (640, 780)
# Shutdown in 35 s: the warning comes at 30 s left, the shutdown would be due 36 s in.
COUNTDOWN = "35"
DUE_AFTER = 36.0
MIDDLE = 2


class ConsoleOnI3(DesktopTest):
    def setUp(self):
        super().setUp()
        self.i3 = I3Desktop(self.desktop).start()
        self.start_logind()  # which allows the shutdown
        self.app, self.driver = self.start_countdeck(driven=True)

    def keys(self, *keys):
        """Keys typed on the keyboard, into the focused window."""
        self.desktop.run("xdotool", "key", "--delay", "50", *keys)

    def log(self):
        return " ".join(self.event_log(self.driver))

    def warning_on_screen(self):
        """dunst's notification box once it shows one notification, else None."""
        return self.i3.notification_box() if self.i3.shown_notifications() == 1 else None

    def test_tray_keeps_the_unit_usable_and_a_dismissed_warning_only_comes_back_as_due(self):
        app, i3 = self.app, self.i3
        app.wait_for_window_state("the console floating at its own size", viewable=True,
                                  width=FULL[0], height=FULL[1])
        app.wait_for_paint()

        # No tray host: TRAY asks to minimise, which i3 ignores; the unit stays on screen at its
        # compact size, and Escape brings the full console back.
        self.driver.click("button[title='Minimize to Tray']")
        app.wait_for_window_state("the compact unit left on screen", viewable=True,
                                  width=COMPACT[0], height=COMPACT[1])
        self.keys("Escape")
        app.wait_for_window_state("the full console again", viewable=True, width=FULL[0],
                                  height=FULL[1])

        self.keys("m", *COUNTDOWN, "Return")
        wait_for(lambda: "ARMED FOR: SHUTDOWN" in self.log(), "the shutdown countdown")
        started = time.monotonic()
        # The person goes to another workspace: the console is out of view.
        i3.workspace("2")
        box = wait_for(self.warning_on_screen, "the warning on screen", interval=0.5)
        self.desktop.screenshot("i3-warning.png")

        # dunst's left click closes the warning as dismissed: no answer, the countdown goes on,
        # and the warning does not come back while the console stays out of view.
        i3.click(box[0] + box[2] // 2, box[1] + box[3] // 2)
        wait_for(lambda: i3.shown_notifications() == 0, "the warning closed by the click")
        dismissed_at = time.monotonic()
        # So the warning says which click aborts here.
        (closed,) = i3.history()
        self.assertEqual(closed["summary"], "Shutdown in 30 s")
        self.assertEqual(closed["body"], "The computer shuts down when the countdown ends. "
                                         "Middle-click this warning to abort.")
        wait_for(lambda: time.monotonic() > dismissed_at + 3, "three seconds out of view",
                 interval=0.5)
        self.assertEqual(i3.shown_notifications(), 0, "the dismissed warning came back")

        # Back at the console, the countdown runs; away again, the warning is due again.
        i3.workspace("1")
        wait_for(lambda: "ARMED FOR: SHUTDOWN" in self.log(), "the countdown still armed")
        self.assertNotIn("OPERATION ABORTED.", self.log())
        i3.workspace("2")
        box = wait_for(self.warning_on_screen, "the warning again, out of view again",
                       interval=0.5)

        # The middle click invokes the warning's action: the countdown is aborted and the warning
        # goes from the screen.
        i3.click(box[0] + box[2] // 2, box[1] + box[3] // 2, button=MIDDLE)
        wait_for(lambda: i3.shown_notifications() == 0, "the warning gone after its action")
        i3.workspace("1")
        wait_for(lambda: "OPERATION ABORTED." in self.log(), "the abort in the event log")
        wait_for(lambda: time.monotonic() > started + DUE_AFTER + 2, "the shutdown's due time",
                 timeout=DUE_AFTER + 60, interval=0.5)
        self.assertEqual(self.desktop.power_commands(), [])
        self.assertNotIn("TIMER ELAPSED", self.log())
        self.app.assert_running()


if __name__ == "__main__":
    unittest.main()
