"""While a sequence runs, the console keeps the machine from suspending for idleness: the desktop
portal's Inhibit (suspend flag), withdrawn on pause, abort, the end of the sequence and exit; where
no portal runs or its desktop refuses, logind's idle inhibitor (both fakes here)."""
import unittest

from harness import DesktopTest, wait_for
from test_engine import kill_web_process

SUSPEND_FLAG = 4


class StayAwake(DesktopTest):
    def events(self, output):
        return [(c["call"], c["id"]) for c in self.calls(output, "inhibit") + self.calls(
            output, "close") + self.calls(output, "released")]

    def wait_for_events(self, output, expected):
        wait_for(lambda: sorted(self.events(output), key=lambda e: (e[1], e[0] != "inhibit"))
                 == expected, f"{expected} (last {self.events(output)})")

    def test_portal_holds_while_running_and_lets_go_on_every_way_out(self):
        portal = self.start_portal()
        app, driver = self.start_countdeck(driven=True)
        driver.press_keys("9", "0", "Enter")  # alarm mode, 90 s
        self.wait_for_events(portal, [("inhibit", 1)])
        inhibit = self.calls(portal, "inhibit")[0]
        self.assertEqual((inhibit["flags"], inhibit["reason"]),
                         (SUSPEND_FLAG, "A countdown is running"))
        driver.press_keys("p")
        self.wait_for_events(portal, [("inhibit", 1), ("close", 1)])
        driver.press_keys("p")
        driver.press_keys("q")
        self.wait_for_events(portal, [("inhibit", 1), ("close", 1), ("inhibit", 2), ("close", 2)])

        # A shutdown of one second: held until its action is asked for.
        driver.press_keys("c", "m", "1", "Enter")
        wait_for(lambda: self.desktop.power_commands(), "the fake systemctl")
        self.wait_for_events(portal, [("inhibit", 1), ("close", 1), ("inhibit", 2), ("close", 2),
                                      ("inhibit", 3), ("close", 3)])

        driver.press_keys("m", "m", "m", "5", "Enter")  # alarm again, 15 s, then exit
        wait_for(lambda: len(self.calls(portal, "inhibit")) == 4, "the fourth hold")
        try:
            driver.click('button[title="Exit System"]')
        except AssertionError:
            pass  # the window may be gone before the driver hears back
        self.assertEqual(app.wait_for_exit(), 0, app.stderr.text())
        wait_for(lambda: ("close", 4) in self.events(portal), "the hold let go at exit")

    def test_a_new_page_lets_go_and_holds_again_only_if_it_takes_the_countdown_up(self):
        portal = self.start_portal()
        app, driver = self.start_countdeck(driven=True)
        driver.press_keys("9", "0", "Enter")
        self.wait_for_events(portal, [("inhibit", 1)])
        # The page loads again without its record: no countdown is taken up, nothing is held.
        driver.execute("sessionStorage.clear(); location.reload(); return true")
        self.wait_for_events(portal, [("inhibit", 1), ("close", 1)])
        # Nor is the idle page watched closely any more: busy for 12 s, past the watch's 10 s
        # limit, it is left alone.
        driver.execute("const end = Date.now() + 12000; while (Date.now() < end) {} return true")
        self.assertFalse(app.stderr.find(r"ending its engine"), app.stderr.text())

        # Its engine ends under a running countdown: the new page takes it up and holds again.
        driver.press_keys("9", "0", "Enter")
        self.wait_for_events(portal, [("inhibit", 1), ("close", 1), ("inhibit", 2)])
        kill_web_process(app)
        wait_for(lambda: app.stderr.find(r"page is back"), "the page to be loaded again")
        self.wait_for_events(portal, [("inhibit", 1), ("close", 1), ("inhibit", 2), ("close", 2),
                                      ("inhibit", 3)])
        app.assert_running()

    def test_without_a_portal_logind_holds_idle(self):
        logind = self.start_logind()
        app, driver = self.start_countdeck(driven=True)
        driver.press_keys("9", "0", "Enter")
        inhibit = wait_for(lambda: self.calls(logind, "inhibit"), "logind's inhibitor")[0]
        self.assertEqual((inhibit["what"], inhibit["who"], inhibit["why"], inhibit["mode"]),
                         ("idle", "countdeck", "A countdown is running", "block"))
        driver.press_keys("q")
        wait_for(lambda: self.calls(logind, "released"), "the inhibitor let go")
        app.assert_running()

    def test_a_desktop_that_refuses_leaves_it_to_logind(self):
        # Such a portal takes the call and answers its request with a failure right after.
        portal = self.start_portal(refuse=True)
        logind = self.start_logind()
        app, driver = self.start_countdeck(driven=True)
        driver.press_keys("9", "0", "Enter")
        wait_for(lambda: self.calls(portal, "inhibit"), "the portal asked")
        inhibit = wait_for(lambda: self.calls(logind, "inhibit"), "logind's inhibitor")[0]
        self.assertEqual((inhibit["what"], inhibit["mode"]), ("idle", "block"))
        driver.press_keys("q")
        wait_for(lambda: self.calls(logind, "released"), "the inhibitor let go")
        self.assertEqual(self.calls(portal, "close"), [])  # a refused request has nothing to close


if __name__ == "__main__":
    unittest.main()
