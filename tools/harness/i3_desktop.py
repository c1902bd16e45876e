"""i3 with dunst on the private display and session bus, as Debian packages them: the i3 window
manager with its own configuration (less the programs it starts at login) and its bar, whose tray
holds only XEmbed icons (no StatusNotifierWatcher comes on the bus), and the dunst notification
daemon with its shipped configuration, which draws no buttons: a left click closes a notification
as dismissed, a middle click invokes its action.

Each is started through the session's `Processes` and stopped by its recorded PID.
"""
import json
import os
import re
import subprocess

from harness import LineReader, wait_for, window_geometry

I3_CONFIG = "/etc/i3/config"


class I3Desktop:
    """i3 and dunst on `desktop` (a DesktopSession), each waited for."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.env = desktop.env
        self.logs = {}
        # The shipped configuration without its `exec` lines: they start the first-run wizard and
        # the machine's own applets and lockers.
        with open(I3_CONFIG) as shipped:
            config = "".join(line for line in shipped if not re.match(r"\s*exec\b", line))
        folder = os.path.join(self.env["XDG_CONFIG_HOME"], "i3")
        os.makedirs(folder)
        self.config = os.path.join(folder, "config")
        with open(self.config, "w") as own:
            own.write(config)

    def start(self):
        self._start("i3", ["i3", "-c", self.config])
        wait_for(lambda: self.i3("-t", "get_version").get("major") == 4, "i3 to manage the screen")
        self._start("dunst", ["dunst"])
        wait_for(lambda: self.desktop.has_bus_name("org.freedesktop.Notifications"),
                 "dunst on the bus")
        return self

    def _start(self, name, argv):
        process = self.desktop.processes.start(
            name, argv, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.logs[name] = LineReader(process.stdout)
        return process

    def i3(self, *argv):
        """i3's answer to an i3-msg request, as JSON; {} while i3 cannot answer."""
        result = self.desktop.run("i3-msg", *argv, check=False)
        try:
            return json.loads(result.stdout) if result.returncode == 0 else {}
        except ValueError:
            return {}

    def workspace(self, name):
        """Switches to workspace `name`, as a person does with the keyboard."""
        self.i3("workspace", name)
        wait_for(lambda: any(w["focused"] and w["name"] == name
                             for w in self.i3("-t", "get_workspaces") or []),
                 f"workspace {name} in front")

    def shown_notifications(self):
        """How many notifications dunst has on screen."""
        result = self.desktop.run("dunstctl", "count", "displayed", check=False)
        return int(result.stdout.strip() or 0) if result.returncode == 0 else 0

    def history(self):
        """The notifications dunst has closed, latest first: {"summary", "body"} each."""
        result = self.desktop.run("dunstctl", "history", check=False)
        if result.returncode != 0:
            return []
        entries = json.loads(result.stdout)["data"][0]
        return [{"summary": entry["summary"]["data"], "body": entry["body"]["data"]}
                for entry in entries]

    def notification_box(self):
        """dunst's window on screen (x, y, width, height), or None while it shows nothing."""
        found = self.desktop.run("xdotool", "search", "--onlyvisible", "--class", "Dunst",
                                 check=False).stdout.split()
        for window in found:
            geometry = window_geometry(self.desktop, window)
            if geometry and geometry["viewable"] and geometry["width"] > 1:
                return (geometry["x"], geometry["y"], geometry["width"], geometry["height"])
        return None

    def click(self, x, y, button=1):
        """A click at (x, y) on screen with the real pointer, as a person clicks."""
        self.desktop.run("xdotool", "mousemove", "--sync", str(x), str(y))
        self.desktop.run("xdotool", "click", str(button))
