"""The tests' harness: the real countdeck binary on a private desktop (`session`: Xvfb +
xcompmgr, a private D-Bus session bus, temporary user folders, fake power commands first on PATH),
watched from outside with xdotool and from inside the page with WebKit's WebDriver; beside it the
fake desktop services and the accessibility probes, each run as a script of its own
from this folder (`HERE`).

The end-to-end tests, the sound and README tests, `scripts/bench` and `tools/look` use it, with
this folder's parent (`tools`) on the Python path.

Every process is started here and stopped by the PID recorded when it started; every wait polls a
condition with a generous deadline (the machine is shared and slow at times).
"""
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import threading
import unittest
import urllib.error
import urllib.request

# The tests take these from here too.
from harness.session import (  # noqa: F401
    TRAY_ITEM_INTERFACE, TRAY_ITEM_PATH, WAIT, DesktopSession, Processes, become_subreaper,
    descendants, gone, log_lines, tray_item_name, wait_for)
from harness.session import WINDOW_TITLE as TITLE

HERE = os.path.dirname(os.path.abspath(__file__))
BINARY = os.environ.get("COUNTDECK_BINARY", "")
ARTIFACTS = os.environ.get("COUNTDECK_E2E_ARTIFACTS", tempfile.gettempdir())
SYSTEM_PYTHON = "/usr/bin/python3"  # has PyGObject, which the fake tray host needs
SCREEN = (1920, 1080)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def process_names(pids):
    """Each process's command name, for a report; a process gone meanwhile is left out."""
    names = []
    for pid in pids:
        try:
            with open(f"/proc/{pid}/comm") as comm:
                names.append(f"{pid} {comm.read().strip()}")
        except OSError:
            pass
    return names


def window_geometry(desktop, window):
    """Position, size and map state of an X window from the X server; None once it is gone."""
    text = desktop.run("xwininfo", "-id", window, check=False).stdout
    fields = dict(re.findall(r"(Absolute upper-left X|Absolute upper-left Y|Width|Height|"
                             r"Map State):\s+(\S+)", text))
    if len(fields) < 5:
        return None
    return {"x": int(fields["Absolute upper-left X"]), "y": int(fields["Absolute upper-left Y"]),
            "width": int(fields["Width"]), "height": int(fields["Height"]),
            "viewable": fields["Map State"] == "IsViewable"}


class LineReader:
    """Collects a child's output lines on a thread, so tests can wait for one."""

    def __init__(self, stream, copy_to=None):
        self.lines = []
        self._copy_to = copy_to
        self._thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self._thread.start()

    def _read(self, stream):
        for raw in iter(stream.readline, b""):
            line = raw.decode(errors="replace").rstrip("\n")
            self.lines.append(line)
            if self._copy_to is not None:
                print(line, file=self._copy_to, flush=True)

    def wait_for_end(self):
        """Waits until every writer has closed the stream, so all it had to say has arrived."""
        self._thread.join(WAIT)
        if self._thread.is_alive():
            raise AssertionError("the stream stayed open")

    def find(self, pattern):
        for line in list(self.lines):
            match = re.search(pattern, line)
            if match:
                return match
        return None

    def text(self):
        return "\n".join(self.lines)


class Desktop(DesktopSession):
    """The end-to-end tests' private desktop (a display with a compositor, a session bus or none
    with `session_bus=False`, temporary user folders, fake power commands), with a recording
    handler for links, a fake tray host and screenshots."""

    def __init__(self, processes, session_bus=True):
        super().__init__(processes, screen=SCREEN, session_bus=session_bus,
                         prefix="countdeck-e2e-")
        self._install_fake_link_handler()

    def _install_fake_link_handler(self):
        """The desktop's default handler for web and mail addresses records what it is given."""
        self.link_log = os.path.join(self.root, "opened-links.log")
        recorder = os.path.join(self.root, "bin", "record-link")
        with open(recorder, "w") as script:
            script.write(f"#!/bin/sh\nprintf '%s\\n' \"$1\" >> '{self.link_log}'\n")
        os.chmod(recorder, 0o755)
        schemes = ["http", "https", "mailto", "tel", "ftp"]
        applications = os.path.join(self.env["XDG_DATA_HOME"], "applications")
        os.makedirs(applications)
        with open(os.path.join(applications, "record-link.desktop"), "w") as entry:
            entry.write("[Desktop Entry]\nType=Application\nName=Record link\n"
                        f"Exec={recorder} %u\nMimeType="
                        + "".join(f"x-scheme-handler/{s};" for s in schemes) + "\n")
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as defaults:
            defaults.write("[Default Applications]\n" + "".join(
                f"x-scheme-handler/{s}=record-link.desktop\n" for s in schemes))
        # The user's defaults (XDG_CONFIG_HOME) win over any handler the machine has.

    def opened_links(self):
        return log_lines(self.link_log)

    def start_tray_host(self):
        """A fake StatusNotifierWatcher; answers its output reader."""
        watcher = self.processes.start(
            "fake watcher", [SYSTEM_PYTHON, os.path.join(HERE, "fake_watcher.py")],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = LineReader(watcher.stdout)
        wait_for(lambda: output.find(r"^watcher ready"), "the fake tray host")
        return output

    def screenshot(self, name):
        os.makedirs(ARTIFACTS, exist_ok=True)
        path = os.path.join(ARTIFACTS, name)
        self.run("import", "-window", "root", path)
        return path

    def pixel(self, image, x, y):
        return self.run("convert", image, "-format", f"%[pixel:p{{{x},{y}}}]", "info:").stdout

    def desktop_colour(self, image):
        """The bare desktop, at the screen's far corner where the window never is here."""
        return self.pixel(image, SCREEN[0] - 5, SCREEN[1] - 5)


class Countdeck:
    """The program under test, started directly so its exit status can be read."""

    def __init__(self, desktop, automation_port=None, launcher=()):
        """`launcher`: a command that ends by executing the program in its own process (its
        last argument), so the recorded PID is the program's."""
        self.desktop = desktop
        env = dict(desktop.env)
        if automation_port is not None:
            env["WEBKIT_INSPECTOR_SERVER"] = f"127.0.0.1:{automation_port}"
        self.process = desktop.processes.start(
            "countdeck", [*launcher, BINARY], env=env, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE)
        self.stdout = LineReader(self.process.stdout)
        self.stderr = LineReader(self.process.stderr, copy_to=sys.stderr)
        self.window = None

    def wait_for_window(self):
        def find():
            self.assert_running()
            found = self.desktop.run("xdotool", "search", "--name", f"^{TITLE}$", check=False)
            ids = found.stdout.split()
            return ids[0] if ids else None

        self.window = wait_for(find, "the console window")
        return self.window

    def assert_running(self):
        if self.process.poll() is not None:
            raise AssertionError(f"countdeck ended with {self.process.returncode}:\n"
                                 + self.stderr.text())

    def window_info(self):
        """Position, size and map state from the X server."""
        return window_geometry(self.desktop, self.window)

    def wait_for_window_state(self, what, **expected):
        return wait_for(
            lambda: (info := self.window_info()) and all(info[k] == v for k, v in expected.items())
            and info, f"{what} (wanted {expected}, last {self.window_info()})")

    def wait_for_paint(self):
        """Waits until the page has painted the console's panel (the window's centre no longer
        shows the desktop), so its keyboard handlers are in place; answers that screenshot."""
        last = {}

        def painted():
            # Read each time: the window is found by its title as soon as it exists, which can be
            # before it is mapped and placed.
            self.assert_running()
            last["window"] = info = self.window_info()
            if not info or not info["viewable"]:
                return None
            shot = self.desktop.screenshot("console-window.png")
            last["centre"] = centre = self.desktop.pixel(shot, info["x"] + info["width"] // 2,
                                                         info["y"] + info["height"] // 2)
            return shot if centre != self.desktop.desktop_colour(shot) else None

        try:
            return wait_for(painted, "the page to paint the console", interval=0.5)
        except AssertionError as timeout:
            raise AssertionError(f"{timeout}; last seen {last}, processes below the program "
                                 f"{process_names(descendants(self.process.pid))}:\n"
                                 + self.stderr.text()) from None

    def tray_item_name(self):
        return tray_item_name(self.process.pid)

    def click_tray_menu(self, label):
        self.desktop.click_tray_menu(self.process.pid, label)

    def wait_for_exit(self):
        wait_for(lambda: self.process.poll() is not None, "countdeck to end")
        return self.process.returncode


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


class DesktopTest(unittest.TestCase):
    """Base: one private desktop per test, everything stopped afterwards."""

    session_bus = True

    def setUp(self):
        if not BINARY or not os.access(BINARY, os.X_OK):
            self.fail("COUNTDECK_BINARY must name the built program")
        become_subreaper()
        self.processes = Processes()
        self.desktop = None
        # Cleanups run last-in first-out: the processes stop before their folders go.
        self.addCleanup(lambda: self.desktop and self.desktop.remove())
        self.addCleanup(self.processes.stop_all)
        self.desktop = Desktop(self.processes, session_bus=self.session_bus)

    def start_fake_service(self, script, *args):
        """One of the fake D-Bus services beside this file; its calls, one JSON record a line,
        as they arrive."""
        service = self.processes.start(
            script, [SYSTEM_PYTHON, os.path.join(HERE, script), *args], env=self.desktop.env,
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = LineReader(service.stdout)
        wait_for(lambda: output.find(r'"call": "ready"'), script)
        return output

    def start_notification_service(self, press_abort=False):
        return self.start_fake_service("fake_notifications.py",
                                       *(["--abort"] if press_abort else []))

    def start_logind(self, answer="yes", answer_after=0.0):
        """A private system bus with a fake logind that answers `answer` to CanPowerOff and the
        like, `answer_after` seconds after each question."""
        self.desktop.start_system_bus()
        return self.start_fake_service("fake_logind.py", "--answer", answer,
                                       "--answer-after", str(answer_after))

    def start_portal(self, refuse=False):
        """A fake desktop portal with the Inhibit interface on the session bus; `refuse`: one that
        answers every Inhibit with a failed Response."""
        return self.start_fake_service("fake_portal.py", *(["--refuse"] if refuse else []))

    @staticmethod
    def calls(output, kind):
        """The records of one kind of call in a fake service's output."""
        return [record for line in list(output.lines)
                if (record := json.loads(line)).get("call") == kind]

    @staticmethod
    def event_log(driver):
        """The lines of the console's event log as the page shows them."""
        return driver.execute(
            'return [...document.querySelectorAll(".log-entry")].map((e) => e.textContent)')

    def start_countdeck(self, driven=False):
        port = free_port() if driven else None
        app = Countdeck(self.desktop, automation_port=port)
        app.wait_for_window()
        driver = WebDriver(self.processes, self.desktop.env, port) if driven else None
        return app, driver
