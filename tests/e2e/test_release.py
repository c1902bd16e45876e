"""The release program as shipped: nothing on the machine can drive or inspect its page, even
with the engine's own inspector variables set. COUNTDECK_BINARY names the release build here."""
import json
import socket
import subprocess
import unittest
import urllib.error
import urllib.request

from harness import Countdeck, DesktopTest, free_port, wait_for


def listening(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


class ReleaseProgram(DesktopTest):
    def start_release(self, **inspector_variables):
        self.desktop.env.update(inspector_variables)
        app = Countdeck(self.desktop)
        app.wait_for_window()
        # Painted: the engine and its page are up, so any server it opens is open by now.
        app.wait_for_paint()
        return app

    def test_refuses_a_webdriver_session(self):
        port = free_port()
        app = self.start_release(WEBKIT_INSPECTOR_SERVER=f"127.0.0.1:{port}")
        self.assertFalse(listening(port), "the release program opened an automation server")
        # And the driver itself, pointed at that address, gets no session.
        driver_port = free_port()
        self.processes.start(
            "WebKitWebDriver", ["WebKitWebDriver", f"--port={driver_port}",
                                f"--target=127.0.0.1:{port}"],
            env=self.desktop.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        base = f"http://127.0.0.1:{driver_port}"
        wait_for(lambda: self.driver_ready(base), "WebKitWebDriver")
        request = urllib.request.Request(base + "/session", method="POST",
                                         data=json.dumps({"capabilities": {}}).encode(),
                                         headers={"Content-Type": "application/json"})
        # It waits for a server that never comes, or gives up: either way no session.
        with self.assertRaises((urllib.error.HTTPError, TimeoutError)):
            urllib.request.urlopen(request, timeout=10)
        app.assert_running()

    @staticmethod
    def driver_ready(base):
        try:
            with urllib.request.urlopen(base + "/status", timeout=10) as response:
                return json.load(response)["value"]["ready"]
        except (OSError, ValueError):
            return False

    def test_has_no_developer_tools(self):
        port = free_port()
        app = self.start_release(WEBKIT_INSPECTOR_HTTP_SERVER=f"127.0.0.1:{port}")
        self.assertFalse(listening(port), "the release program opened an inspector server")
        # The inspector's own shortcut opens nothing either: the view keeps the whole window.
        self.desktop.run("xdotool", "windowfocus", "--sync", app.window)
        self.desktop.run("xdotool", "key", "ctrl+shift+i", "ctrl+shift+c")
        with self.assertRaises(OSError):
            urllib.request.urlopen(f"http://127.0.0.1:{port}/", timeout=5)
        app.assert_running()


if __name__ == "__main__":
    unittest.main()
