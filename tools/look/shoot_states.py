#!/usr/bin/python3
"""Screenshots of the real program in each state the console shows, held still so that two builds
can be compared pixel by pixel (tools/look/compare_shots.py).

Runs a test build (-DCOUNTDECK_AUTOMATION=ON) under the end-to-end harness's private desktop and
holds the page still through WebKit's automation: the clock reads one fixed time, page timers wait
until released (so the countdown shows the same digits in every run), every blink and flash is
held at a given moment and the status bulb at its full level (the host's light, which blinks on a
timer of the host's own, is grabbed at its full level).

Usage: tools/look/shoot_states.py BINARY OUT_DIR
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

# Installed once the page has loaded: a fixed clock and timers that only run when released.
HOLD_TIME = """
const fixed = new Date(2026, 0, 2, 12, 34, 56).getTime();
const RealDate = Date;
window.Date = class extends RealDate {
  constructor(...args) { if (args.length) super(...args); else super(fixed); }
  static now() { return fixed; }
};
window.__held = new Map();
const realSetTimeout = window.setTimeout.bind(window);
const realClearTimeout = window.clearTimeout.bind(window);
let next = 1;
// Long timers (the automation's own script timeouts) run as usual.
window.setTimeout = (callback, ms = 0, ...args) => {
  if (ms >= 10000) return realSetTimeout(callback, ms, ...args);
  const id = -next++;
  window.__held.set(id, () => callback(...args));
  return id;
};
window.clearTimeout = (id) => (id < 0 ? window.__held.delete(id) : realClearTimeout(id));
window.__release = () => {
  const due = [...window.__held.entries()];
  window.__held.clear();
  for (const [, run] of due) run();
};
"""

# Every flash held `at` ms into its cycle, the status bulb's blink at its start (full level), the
# log's print-in and every transition finished; answers after two frames are drawn.
HOLD_STILL = """
const [at, done] = arguments;
for (const animation of document.getAnimations()) {
  const name = animation.animationName || '';
  if (/flash|blink/.test(name)) {
    animation.pause();
    animation.currentTime = /blink/.test(name) ? 0 : at;
  } else {
    animation.finish();
  }
}
document.fonts.ready.then(() =>
  requestAnimationFrame(() => requestAnimationFrame(() => done(true))));
"""


def press(driver, *keys):
    for key in keys:
        driver.execute("""for (const type of ['keydown', 'keyup'])
              window.dispatchEvent(new KeyboardEvent(type, { key: arguments[0] }));""", key)


class Shooter:
    def __init__(self, desktop, app, driver, out_dir):
        self.desktop, self.app, self.driver, self.out_dir = desktop, app, driver, out_dir

    def grab(self, name):
        info = self.app.window_info()
        path = os.path.join(self.out_dir, name + ".png")
        geometry = f"{info['width']}x{info['height']}+{info['x']}+{info['y']}"
        self.desktop.run("import", "-window", "root", "-crop", geometry, "+repage", path)
        return path

    def red_at(self, path, x, y):
        return int(float(re.findall(r"[\d.]+", self.desktop.pixel(path, x, y))[0]))

    def shoot(self, name, at=0):
        """Holds the page still, then grabs until two grabs in a row agree (the paint is done)."""
        self.driver._request("POST", f"/session/{self.driver.session}/execute/async",
                             {"script": HOLD_STILL, "args": [at]})
        # Where the host draws the blinking bulb's light over the page, only grabs that caught it
        # at its full level count: its face is then pure red.
        face = self.driver.execute("""const bulb = document.querySelector('.bulb-v11.drawn-by-host');
            if (!bulb) return null;
            const box = bulb.getBoundingClientRect();
            return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];""")
        previous = None
        for _ in range(80 if face else 40):
            path = self.grab(name)
            if face and self.red_at(path, *face) < 250:
                continue
            with open(path, "rb") as f:
                data = f.read()
            if data == previous:
                print(f"{name}: {path}")
                return path
            previous = data
            time.sleep(0.05 if face else 0.3)
        raise AssertionError(f"{name}: the window never stood still")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    binary, out_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(out_dir, exist_ok=True)
    harness.become_subreaper()
    processes = harness.Processes()
    desktop = harness.Desktop(processes)
    try:
        desktop.start_tray_host()
        port = harness.free_port()
        app = harness.Countdeck(desktop, automation_port=port, binary=binary)
        app.wait_for_window()
        driver = harness.WebDriver(processes, desktop.env, port)
        app.wait_for_window_state("the console on screen", viewable=True)
        app.wait_for_paint()
        driver.execute(HOLD_TIME)
        shots = Shooter(desktop, app, driver, out_dir)

        shots.shoot("full-idle")
        press(driver, "1", "0", "0", "0", "0", "Enter")  # one hour, alarm mode
        shots.shoot("full-running")
        press(driver, "p")
        shots.shoot("full-paused")
        press(driver, "q", "c", "m", "5", "Enter")  # five seconds to shut down: the single flash
        shots.shoot("full-last-ten")
        shots.shoot("full-last-ten-dim", at=100)
        press(driver, "q", "c", "m", "m", "m", "1", "Enter")  # back to alarm, one second
        driver.execute("window.__release()")  # 1 -> 0
        driver.execute("window.__release()")  # 0 -> the alarm rings
        harness.wait_for(lambda: driver.execute(
            "return document.querySelector('.digits').classList.contains('flash-single')"),
            "the alarm to ring")
        shots.shoot("full-ringing")
        shots.shoot("full-ringing-dim", at=100)
        press(driver, "q", "c", "1", "0", "0", "0", "0", "Enter")
        driver.click('.sys-bar-btn[title="System Settings"]')
        shots.shoot("full-settings")
        press(driver, "Escape")
        # TRAY leaves the compact widget, hidden; a left click on the icon shows it.
        driver.click('.sys-bar-btn[title="Minimize to Tray"]')
        app.wait_for_window_state("hidden in the tray", viewable=False)
        desktop.click_tray_icon(app.process.pid, 1700, 1045)
        app.wait_for_window_state("the compact widget", viewable=True, width=320, height=160)
        shots.shoot("compact-running")
        driver.click(".settings-btn")
        shots.shoot("compact-settings")
    finally:
        processes.stop_all()
        desktop.remove()


if __name__ == "__main__":
    main()
