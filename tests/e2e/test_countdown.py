"""The console's countdown from the keyboard to the power command, and its tick while hidden."""
import re
import time
import unittest

from harness import DesktopTest, wait_for


class KeyboardCountdown(DesktopTest):
    def test_one_m_enter_runs_poweroff_about_two_seconds_later(self):
        app, _ = self.start_countdeck()
        app.wait_for_window_state("the console on screen", viewable=True)
        app.wait_for_paint()
        self.desktop.run("xdotool", "windowfocus", "--sync", app.window)
        # 1 second, M turns the knob from alarm to shutdown, Enter engages.
        self.desktop.run("xdotool", "key", "--delay", "200", "1", "m")
        engaged = time.monotonic()
        self.desktop.run("xdotool", "key", "Return")
        wait_for(lambda: self.desktop.power_commands(), "the fake systemctl to be called")
        elapsed = time.monotonic() - engaged
        self.assertEqual(self.desktop.power_commands(), ["systemctl poweroff"])
        # One tick shows 00:00:00, the next executes.
        self.assertGreaterEqual(elapsed, 1.5)
        app.assert_running()


class HiddenTick(DesktopTest):
    def test_tick_stays_at_one_second_while_hidden_and_the_display_catches_up_when_shown(self):
        self.desktop.start_tray_host()
        app, driver = self.start_countdeck(driven=True)
        # Each tick writes the console's record for a reload with the seconds left: record when
        # those change, and to what, as the page counts them (a tick's timer may be shorter than a
        # second after a late tick, or share its task with another timer). Every change to the page
        # is counted too, since a hidden page re-renders nothing. Once asked, the page is kept busy
        # for a moment, so that one tick comes late.
        driver.execute("""window.__ticks = [];
            const setItem = Storage.prototype.setItem;
            let last = null;
            Storage.prototype.setItem = function (key, value) {
                setItem.call(this, key, value);
                const left = key === "console_record"
                    ? JSON.parse(value).sequence?.remainingSeconds : undefined;
                if (left === undefined || left === last) return;
                last = left;
                window.__ticks.push([performance.now(), left]);
                if (!window.__stall) return;
                window.__stall = false;
                setTimeout(() => {
                    const end = performance.now() + 700;
                    while (performance.now() < end);
                    window.__stalled = true;
                }, 500);
            };
            window.__changes = 0;
            new MutationObserver((records) => { window.__changes += records.length; })
                .observe(document.body, { subtree: true, childList: true, characterData: true,
                                          attributes: true });""")
        driver.press_keys("6", "0", "Enter")
        self.assertEqual(driver.call("window.hide"), ("ok", None))
        app.wait_for_window_state("hidden", viewable=False)
        wait_for(lambda: driver.execute("return document.visibilityState") == "hidden",
                 "the page to know it is hidden")
        hidden_at = driver.execute("return performance.now()")
        ticks_now = lambda: [t for t, _ in driver.execute("return window.__ticks") if t > hidden_at]
        wait_for(lambda: len(ticks_now()) >= 2, "two ticks while hidden", interval=0.5)
        changes_while_hidden = driver.execute("return window.__changes")
        shown_digits = driver.execute("return document.querySelector('.digits').textContent")

        # Throttling of hidden pages sets in after a few seconds: watch well past that.
        def ticks_since_hidden():
            ticks = ticks_now()
            return ticks[:16] if len(ticks) >= 16 else None

        ticks = wait_for(ticks_since_hidden, "16 ticks while hidden", interval=1.0)
        intervals = [later - earlier for earlier, later in zip(ticks, ticks[1:])]
        self.assertLess(max(intervals), 1400, intervals)
        self.assertAlmostEqual(sum(intervals) / len(intervals), 1000, delta=60)
        self.assertEqual(app.window_info()["viewable"], False)
        self.assertEqual(driver.execute("return window.__changes"), changes_while_hidden)
        self.assertEqual(driver.execute("return document.querySelector('.digits').textContent"),
                         shown_digits)

        # A busy moment of the machine: a tick comes late, and the next is due sooner.
        driver.execute("window.__stall = true")
        wait_for(lambda: driver.execute("return window.__stalled === true"), "a late tick")

        # Shown again, the display shows the time the countdown has reached.
        self.assertEqual(driver.call("window.show"), ("ok", None))
        app.wait_for_window_state("shown", viewable=True)

        def caught_up():
            digits, left = driver.execute("""return [
                document.querySelector('.digits').textContent, window.__ticks.at(-1)[1]]""")
            return digits if digits == f"00:00:{left:02d}" else None

        wait_for(caught_up, "the display to show the time reached")


class BlinkingBulb(DesktopTest):
    def test_running_bulb_blinks_in_the_hosts_light_and_a_pause_gives_it_back_to_the_page(self):
        app, driver = self.start_countdeck(driven=True)
        info = app.wait_for_window_state("the console on screen", viewable=True)
        app.wait_for_paint()
        bulb = """const bulb = document.querySelector('.status-indicator .bulb-v11');
            const box = bulb.getBoundingClientRect();
            return [box.left + box.width / 2, box.top + box.height / 2,
                    getComputedStyle(bulb).visibility];"""
        driver.press_keys("1", "0", "0", "Enter")
        x, y, _ = wait_for(lambda: (state := driver.execute(bulb))[2] == "hidden" and state,
                           "the page to hand its bulb to the host")
        centre = (info["x"] + round(x), info["y"] + round(y))
        colour = lambda: tuple(int(float(v)) for v in re.findall(r"[\d.]+", self.desktop.pixel(
            self.desktop.screenshot("bulb-blink.png"), *centre)))
        red = lambda: colour()[0]

        # The host's light steps through the levels: full red, and down to a tenth of it.
        seen = set()
        wait_for(lambda: seen.add(red()) or (max(seen) > 230 and min(seen) < 60),
                 "the bulb at its full and its lowest level", interval=0.05)

        # Paused, the page shows its own bulb, unlit, and no light of the host's lies over it.
        driver.press_keys("p")
        wait_for(lambda: driver.execute(bulb)[2] == "visible", "the page's own bulb back")
        wait_for(lambda: colour() == (0x1a, 0x1a, 0x1a), "the paused bulb unlit")


if __name__ == "__main__":
    unittest.main()
