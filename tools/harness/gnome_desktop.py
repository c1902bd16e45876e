"""GNOME Shell, headless, with the AppIndicator extension, as Debian packages them (what Ubuntu users
see): the shell is the Wayland compositor of a virtual 1920 x 1080 monitor on the session's own
bus, with a private bus of the session's as the system bus (the shell's login code needs one); the
extension is the StatusNotifierWatcher and shows the icon in the top bar; the shell's own
notification service shows the warning as a banner. The program runs on the shell's Xwayland, where
xdotool reaches its window; the top bar, its menus and the banners are clicked through the tests'
own small extension (`shell-pointer/`), a virtual pointer of the shell's seat that also tells where
words and the tray icon are on screen. The shell's output is kept in the artifacts.

The shell is started through the session's `Processes` and stopped by its recorded PID.
"""
import glob
import os
import re
import shutil
import subprocess

from harness import ARTIFACTS, HERE, LineReader, wait_for

APPINDICATOR = "ubuntu-appindicators@ubuntu.com"
POINTER = "test-pointer@countdeck.vxt52.dev"
POINTER_NAME = "dev.vxt52.countdeck.TestPointer"
POINTER_PATH = "/dev/vxt52/countdeck/TestPointer"
NOTIFICATION_SERVICE = "/usr/share/dbus-1/services/org.gnome.Shell.Notifications.service"
SCREEN = (1920, 1080)


class GnomeDesktop:
    """GNOME Shell on `desktop` (a DesktopSession, whose display and compositor it leaves
    unused): `start` points the session's DISPLAY at the shell's Xwayland."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.env = desktop.env
        extensions = os.path.join(self.env["XDG_DATA_HOME"], "gnome-shell", "extensions")
        os.makedirs(extensions)
        shutil.copytree(os.path.join(HERE, "shell-pointer"), os.path.join(extensions, POINTER))

    def start(self):
        self.desktop.start_system_bus()
        # The shell's notification service runs apart from it, started by the bus on demand.
        shutil.copy(NOTIFICATION_SERVICE, os.path.join(self.desktop.root, "bus-services"))
        # The shell's settings are kept in a file under the session's XDG_CONFIG_HOME: the
        # settings service the bus would start writes where the bus itself was started from.
        env = dict(self.env, GSETTINGS_BACKEND="keyfile")
        env.pop("DISPLAY")
        for schema, key, value in (
                ("org.gnome.shell", "enabled-extensions", f"['{APPINDICATOR}', '{POINTER}']"),
                ("org.gnome.desktop.interface", "enable-hot-corners", "false")):
            subprocess.run(["gsettings", "set", schema, key, value], env=env, check=True,
                           timeout=60)
        env["HOME"] = os.path.join(self.desktop.root, "home")
        os.makedirs(env["HOME"])
        shell = self.desktop.processes.start(
            "gnome-shell", ["gnome-shell", "--headless", "--wayland", "--virtual-monitor",
                            f"{SCREEN[0]}x{SCREEN[1]}"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        # The shell's own words, kept beside the screenshots for a run that fails.
        os.makedirs(ARTIFACTS, exist_ok=True)
        log_copy = open(os.path.join(ARTIFACTS, "gnome-shell.log"), "w", encoding="utf-8")
        self.log = LineReader(shell.stdout, copy_to=log_copy)
        display = wait_for(lambda: self.log.find(r"Using public X11 display (:\d+)"),
                           "the shell's Xwayland display").group(1)
        for name in ("org.kde.StatusNotifierWatcher", POINTER_NAME,
                     "org.freedesktop.Notifications"):
            wait_for(lambda: self.desktop.has_bus_name(name), f"{name} on the session bus")
        authority = wait_for(lambda: glob.glob(os.path.join(
            self.env["XDG_RUNTIME_DIR"], ".mutter-Xwaylandauth.*")), "Xwayland's authority")[0]
        self.env["DISPLAY"] = display
        self.env["XAUTHORITY"] = authority
        return self

    def _pointer(self, method, *args):
        self.desktop.run("gdbus", "call", "--session", "--dest", POINTER_NAME, "--object-path",
                         POINTER_PATH, "--method", f"{POINTER_NAME}.{method}", *map(str, args))

    def click(self, x, y, button=1):
        """A click at (x, y) with the shell's pointer, as a person's mouse clicks."""
        self._pointer("MoveTo", x, y)
        self._pointer("Click", button)

    def move(self, x, y):
        self._pointer("MoveTo", x, y)

    def double_click(self, x, y):
        self._pointer("MoveTo", x, y)
        self._pointer("DoubleClick", 1)

    def screenshot(self, name):
        """The whole screen as the shell draws it."""
        os.makedirs(ARTIFACTS, exist_ok=True)
        path = os.path.join(ARTIFACTS, name)
        self.desktop.run("gnome-screenshot", "-f", path)
        return path

    def _box(self, method, *args):
        """A box the shell's pointer found, (x, y, width, height) on screen, or None."""
        found = self.desktop.run(
            "gdbus", "call", "--session", "--dest", POINTER_NAME, "--object-path", POINTER_PATH,
            "--method", f"{POINTER_NAME}.{method}", *args).stdout
        numbers = [round(float(n)) for n in re.findall(r"-?\d+(?:\.\d+)?", found)]
        return tuple(numbers[:4]) if len(numbers) >= 4 else None

    def settled(self, find):
        """What `find` finds, once two looks in a row find it in the same place: menus and banners
        slide in, and take no click before they are still."""
        last = {}

        def look():
            box, last["box"] = last.get("box"), find()
            return box if box and box == last["box"] else None
        return look

    def find_tray_icon(self):
        """The program's icon in the top bar, once the tray extension shows it."""
        return self._box("FindTrayIcon")

    def find_text(self, text):
        """Words on screen that start with `text`: a menu item, a banner's title, a button."""
        return self._box("FindText", text)
