"""WebKit's WebDriver on the program's view: the page seen from inside."""

import json
import subprocess
import urllib.error
import urllib.request

from harness.program import free_port
from harness.session import WAIT, wait_for


class WebDriver:
    """WebKitWebDriver attached to the running program's automation server: checks inside the
    page. Test builds only (COUNTDECK_AUTOMATION)."""

    def __init__(self, processes, env, automation_port):
        self.port = free_port()
        self.process = processes.start(
            "WebKitWebDriver",
            ["WebKitWebDriver", f"--port={self.port}", f"--target=127.0.0.1:{automation_port}"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.base = f"http://127.0.0.1:{self.port}"
        wait_for(self._ready, "WebKitWebDriver")
        self.session = wait_for(self._new_session, "a WebDriver session with countdeck")
        wait_for(lambda: self.execute("return document.readyState") == "complete",
                 "the page to load")

    def _request(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=WAIT) as response:
                return json.load(response)["value"]
        except urllib.error.HTTPError as error:
            raise AssertionError(f"WebDriver {method} {path}: {error.read().decode()}") from None

    def _ready(self):
        try:
            return self._request("GET", "/status").get("ready")
        except (urllib.error.URLError, ConnectionError, AssertionError):
            return False

    def _new_session(self):
        try:
            value = self._request("POST", "/session", {"capabilities": {}})
        except AssertionError:
            return None  # the program's automation server is not up yet
        return value["sessionId"]

    def execute(self, script, *args):
        return self._request("POST", f"/session/{self.session}/execute/sync",
                             {"script": script, "args": list(args)})

    def press_keys(self, *keys):
        """Presses keys on the console as the keyboard would; answers the page's clock (seconds)
        at the moment the last key was released."""
        return self.execute("""for (const key of arguments) {
              window.dispatchEvent(new KeyboardEvent("keydown", { key }));
              window.dispatchEvent(new KeyboardEvent("keyup", { key }));
            }
            return Date.now() / 1000;""", *keys)

    def post_to_host(self, message):
        """Posts a raw message to the host bridge: ("ok", value) or ("error", text)."""
        return tuple(self._request("POST", f"/session/{self.session}/execute/async", {
            "script": """const [message, done] = arguments;
                window.webkit.messageHandlers.countdeck.postMessage(message).then(
                    (value) => done(["ok", value]), (error) => done(["error", error.message]));""",
            "args": [message]}))

    def call(self, cmd, args=None):
        return self.post_to_host({"cmd": cmd, "args": {} if args is None else args})

    def click(self, css):
        element = self._request("POST", f"/session/{self.session}/element",
                                {"using": "css selector", "value": css})
        element_id = next(iter(element.values()))
        self._request("POST", f"/session/{self.session}/element/{element_id}/click", {})

    def close(self):
        # The session's end would close the window: leave the program alone and just detach.
        pass
