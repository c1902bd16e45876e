"""The console window: how it appears, the page's window operations, refused and malformed
page calls, and navigation locked to the page origin."""
import http.server
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

from harness import SCREEN, TITLE, DesktopTest, wait_for


class WindowAppearance(DesktopTest):
    def test_shows_full_console_with_title_and_transparent_corners(self):
        app, _ = self.start_countdeck()
        info = app.wait_for_window_state("the console on screen", viewable=True, width=640,
                                         height=780)
        self.assertEqual(self.desktop.run("xdotool", "getwindowname", app.window).stdout.strip(),
                         TITLE)

        # A rounded corner of the painted console shows the desktop behind it.
        shot = app.wait_for_paint()
        self.assertEqual(self.desktop.pixel(shot, info["x"], info["y"]),
                         self.desktop.desktop_colour(shot))


class PageWindowOperations(DesktopTest):
    def setUp(self):
        super().setUp()
        self.desktop.start_tray_host()
        self.app, self.driver = self.start_countdeck(driven=True)

    def test_size_position_centre_monitor_and_visibility(self):
        self.assertEqual(self.driver.call("window.current_monitor"), ("ok", {
            "position": {"x": 0, "y": 0}, "size": {"width": SCREEN[0], "height": SCREEN[1]},
            "scaleFactor": 1}))
        self.assertEqual(self.driver.call("window.set_size", {"width": 320, "height": 160}),
                         ("ok", None))
        self.app.wait_for_window_state("compact size", width=320, height=160)
        self.driver.call("window.set_position", {"x": 100, "y": 50})
        self.app.wait_for_window_state("moved", x=100, y=50)
        self.driver.call("window.center")
        self.app.wait_for_window_state("centred", x=(SCREEN[0] - 320) // 2,
                                       y=(SCREEN[1] - 160) // 2)
        self.assertEqual(self.driver.call("window.set_always_on_top", {"value": True}),
                         ("ok", None))
        self.driver.call("window.hide")
        self.app.wait_for_window_state("hidden", viewable=False)
        self.driver.call("window.show")
        self.app.wait_for_window_state("shown again", viewable=True)

    def test_refused_and_malformed_calls_reject_and_run_nothing(self):
        cases = [
            # message, words the error text must contain
            ({"cmd": "window.maximize", "args": {}}, ["window.maximize"]),
            ({"cmd": "window.set_focus", "args": {}}, ["window.set_focus"]),
            ({"cmd": "window.unminimize", "args": {}}, ["window.unminimize"]),
            ({"cmd": "fs.read_file", "args": {"path": "/etc/passwd"}},
             ["unknown command", "fs.read_file"]),
            ("window.close", ["invalid message"]),
            ({"args": {}}, ["`cmd`"]),
            ({"cmd": 7, "args": {}}, ["`cmd`"]),
            ({"cmd": "window.close", "args": []}, ["window.close", "args"]),
            ({"cmd": "window.close"}, ["window.close", "args"]),
            ({"cmd": "window.set_size", "args": {"width": "wide", "height": 100}},
             ["`width`", "window.set_size"]),
            ({"cmd": "window.set_position", "args": {"x": 1}}, ["`y`", "window.set_position"]),
            ({"cmd": "window.set_always_on_top", "args": {"value": "yes"}},
             ["`value`", "window.set_always_on_top"]),
            ({"cmd": "execute_action", "args": {}}, ["`action`", "execute_action"]),
            ({"cmd": "execute_action", "args": {"action": 3}}, ["`action`", "execute_action"]),
            # A name longer than any command is read as its length alone.
            ({"cmd": "x" * 5000, "args": {}},
             ["unknown command `(a name of 5000 characters)`"]),
            ({"cmd": "sound_load", "args": {"channel": 0, "source": "data:image/png,x"}},
             ["`source`", "sound_load"]),
        ]
        for message, words in cases:
            with self.subTest(message=message):
                outcome, text = self.driver.post_to_host(message)
                self.assertEqual(outcome, "error")
                for word in words:
                    self.assertIn(word, text)
        info = self.app.window_info()
        self.assertEqual((info["width"], info["height"], info["viewable"]), (640, 780, True))
        self.assertEqual(self.desktop.power_commands(), [])


class DragAndZoom(DesktopTest):
    def setUp(self):
        super().setUp()
        self.app, self.driver = self.start_countdeck(driven=True)
        self.app.wait_for_paint()
        self.xdotool = lambda *args: self.desktop.run("xdotool", *map(str, args))

    def test_press_on_drag_region_moves_the_window(self):
        # The console's own padding, outside every inner panel, carries the drag marker.
        self.assertEqual(self.driver.execute(
            "return document.elementFromPoint(12, 300).hasAttribute('data-drag-region')"), True)
        start = self.app.window_info()
        x, y = start["x"], start["y"]
        self.xdotool("mousemove", x + 12, y + 300, "mousedown", 1)
        # The move starts once the page's press has reached the host; nudge until it follows.
        nudge = iter(range(10**6))
        wait_for(lambda: self.xdotool("mousemove", x + 14 + next(nudge) % 4, y + 302)
                 and self.app.window_info()["x"] != x, "the window to follow the pointer")
        self.xdotool("mousemove", x + 212, y + 400)
        self.app.wait_for_window_state("dragged", x=x + 200, y=y + 100)
        self.xdotool("mouseup", 1)

    def test_zoom_shortcuts_leave_the_scale_alone(self):
        self.desktop.run("xdotool", "windowfocus", "--sync", self.app.window)
        self.xdotool("key", "ctrl+plus", "ctrl+equal", "ctrl+minus")
        info = self.app.window_info()
        self.xdotool("mousemove", info["x"] + 320, info["y"] + 390, "keydown", "ctrl", "click", 4,
                     "click", 4, "keyup", "ctrl")
        # Keys arrive in order: once a digit typed afterwards shows, the shortcuts were handled.
        self.xdotool("key", "7")
        wait_for(lambda: self.driver.execute(
            "return document.querySelector('.digits').textContent").endswith("07"),
            "the digit typed after the shortcuts")
        self.assertEqual(self.driver.execute("return [innerWidth, innerHeight, devicePixelRatio]"),
                         [640, 780, 1])


class RecordingServer(http.server.ThreadingHTTPServer):
    def __init__(self):
        super().__init__(("127.0.0.1", 0), self.Handler)
        self.paths = []

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.server.paths.append(self.path)
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.end_headers()
            self.wfile.write(b"<p>foreign</p>")

        def log_message(self, *args):
            pass


class NavigationLock(DesktopTest):
    def test_no_document_of_another_origin_loads(self):
        server = RecordingServer()
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        foreign = f"http://127.0.0.1:{server.server_address[1]}"

        app, driver = self.start_countdeck(driven=True)
        driver.execute("""const foreign = arguments[0];
            const frame = document.createElement("iframe");
            frame.src = foreign + "/subframe";
            document.body.appendChild(frame);
            const other = document.createElement("iframe");
            other.srcdoc = "<p>inline</p>";
            document.body.appendChild(other);
            window.open(foreign + "/popup");
            const link = document.createElement("a");
            link.href = foreign + "/link";
            document.body.appendChild(link);
            link.click();
            setTimeout(() => { location.href = foreign + "/top"; }, 0);""", foreign)
        # The view answers the bridge afterwards, so every attempt has been decided by then; the
        # short watch after that only gives a wrongly allowed load the time to reach the server.
        self.assertEqual(driver.call("window.current_monitor")[0], "ok")
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            self.assertEqual(server.paths, [])
            time.sleep(0.1)
        self.assertEqual(driver.execute("return location.href"), "countdeck://app/index.html")
        frames = driver.execute("""return [...document.querySelectorAll("iframe")].map(
            (f) => { try { return f.contentDocument?.body?.innerHTML ?? ""; }
                     catch (e) { return "unreachable"; } });""")
        self.assertNotIn("<p>foreign</p>", frames)
        self.assertNotIn("<p>inline</p>", frames)
        self.assertEqual(app.window_info()["viewable"], True)

    def test_only_allowed_link_clicks_reach_the_default_handler(self):
        app, driver = self.start_countdeck(driven=True)
        links = [  # id, address, target; the refused ones first
            ("plain-https", "https://example.org/plain", ""),
            ("blank-ftp", "ftp://example.org/file", "_blank"),
            ("blank-https", "https://example.org/manual", "_blank"),
            ("blank-mailto", "mailto:crew@example.org", "_blank"),
        ]
        driver.execute("""arguments[0].forEach(([id, href, target], row) => {
              const link = document.createElement("a");
              Object.assign(link, { id, href, target, textContent: id });
              link.style.cssText = `position:fixed;left:40px;top:${40 + row * 30}px;z-index:9999;
                                    background:#fff;padding:4px`;
              document.body.appendChild(link);
            });""", links)
        for link_id, _, _ in links:
            driver.click(f"#{link_id}")
        # Decisions are taken in order: once the last allowed click arrived, all were decided.
        opened = wait_for(lambda: len(self.desktop.opened_links()) >= 2 and
                          self.desktop.opened_links(), "the allowed links to be opened")
        self.assertEqual(sorted(opened), ["https://example.org/manual", "mailto:crew@example.org"])
        self.assertEqual(driver.execute("return location.href"), "countdeck://app/index.html")


class StatusStatusLight(DesktopTest):
    """The host blinks the status bulb's light over the page, where the page places it."""

    def rgb(self, shot, x, y):
        return tuple(int(float(v)) for v in re.findall(r"[\d.]+", self.desktop.pixel(shot, x, y)))

    def show_white_light(self):
        """Starts the console and shows a white square as the light, 20 pixels from (100, 100),
        clipped at x = 110; waits until it blinks. Returns the app, the driver and `blinks`."""
        app, driver = self.start_countdeck(driven=True)
        info = app.wait_for_window_state("the console on screen", viewable=True)
        app.wait_for_paint()
        white = driver.execute("""const c = document.createElement('canvas');
            c.width = c.height = 40;  // 20 CSS pixels at scale 2
            const g = c.getContext('2d'); g.fillStyle = '#fff'; g.fillRect(0, 0, 40, 40);
            return c.toDataURL('image/png');""")
        self.inside = (info["x"] + 105, info["y"] + 105)  # within the clip
        outside = (info["x"] + 115, info["y"] + 105)  # on the picture, beyond the clip
        self.page = self.desktop.screenshot("bulb-light-none.png")
        under = self.rgb(self.page, *self.inside)[0]

        def blinks():
            # Full white, and down to a tenth of it over the page.
            seen = set()
            wait_for(lambda: seen.add(self.rgb(self.desktop.screenshot("bulb-light.png"),
                                               *self.inside)[0]) or
                     (255 in seen and min(seen) <= round(0.1 * 255 + 0.9 * under) + 3),
                     "the light at its full and its lowest level", interval=0.05)

        self.assertEqual(driver.call("status_light", {
            "show": True, "image": white, "scale": 2, "left": 100, "top": 100, "clipLeft": 90,
            "clipTop": 90, "clipWidth": 20, "clipHeight": 40, "blinkLevels": "1,0.55,0.1,0.55",
            "blinkStep": 200}), ("ok", None))
        blinks()
        self.assertEqual(self.rgb(self.desktop.screenshot("bulb-light.png"), *outside),
                         self.rgb(self.page, *outside))
        return app, driver, blinks

    def test_light_blinks_within_its_clip_and_is_taken_away(self):
        self.desktop.start_tray_host()  # so that the page's hide hides the window
        app, driver, blinks = self.show_white_light()

        # Hidden and shown again, the window's light blinks on.
        self.assertEqual(driver.call("window.hide"), ("ok", None))
        app.wait_for_window_state("hidden", viewable=False)
        self.assertEqual(driver.call("window.show"), ("ok", None))
        app.wait_for_window_state("shown", viewable=True)
        blinks()

        self.assertEqual(driver.call("status_light", {"show": False}), ("ok", None))
        wait_for(lambda: self.rgb(self.desktop.screenshot("bulb-light.png"), *self.inside) ==
                 self.rgb(self.page, *self.inside), "the light taken away")
        # A picture the host cannot read is the page's error, and no light comes of it.
        self.assertEqual(driver.call("status_light", {
            "show": True, "image": "data:image/png;base64,UE5HIQ==", "scale": 1, "left": 0,
            "top": 0, "clipLeft": 0, "clipTop": 0, "clipWidth": 10, "clipHeight": 10})[0], "error")

    def test_light_lies_where_the_page_says_on_a_right_to_left_desktop(self):
        # A Hebrew locale of the test's own (LOCPATH) turns GTK's widgets right to left; the page
        # and its coordinates stay left to right.
        locales = tempfile.mkdtemp(prefix="countdeck-locale-")
        self.addCleanup(shutil.rmtree, locales)
        subprocess.run(["localedef", "-i", "he_IL", "-c", "-f", "UTF-8",
                        os.path.join(locales, "he_IL.UTF-8")], check=True, capture_output=True)
        self.desktop.env.update(LOCPATH=locales, LC_ALL="he_IL.UTF-8")
        self.show_white_light()


if __name__ == "__main__":
    unittest.main()
