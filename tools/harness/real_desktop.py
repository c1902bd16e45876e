"""A real desktop on the private display and session bus, from the parts Debian packages: the
Openbox window manager, the Xfce panel with only its notification area (which is the session's
StatusNotifierWatcher and shows StatusNotifierItems), its settings daemon xfconfd reading the
panel's layout from the session's own XDG_CONFIG_HOME, the xfce4-notifyd notification daemon and
the accessibility bus through which its buttons are found on screen.

Each is started through the session's `Processes` and stopped by its recorded PID.
"""
import json
import os
import re
import subprocess

from harness import WAIT, LineReader, module_command, wait_for, window_geometry

XFCONFD = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"
NOTIFYD = "/usr/lib/x86_64-linux-gnu/xfce4/notifyd/xfce4-notifyd"
ACCESSIBILITY_BUS = "/usr/libexec/at-spi-bus-launcher"
PANEL_HEIGHT = 32

# Xfce's own first layout, reduced to what matters here: a panel across the top of the screen with
# the notification area at its right end (a transparent spacer before it), and a dock in the
# middle of the bottom edge that hides when a window would cover it, so it reserves no room. The
# window manager still places new windows around the dock. Snap positions: 6 is the top-left
# corner, 10 the bottom edge's centre; a length of 100 is the whole edge, 1 as short as its content.
PANEL_LAYOUT = f"""<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <value type="int" value="2"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="{PANEL_HEIGHT}"/>
      <property name="icon-size" type="uint" value="24"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
      </property>
    </property>
    <property name="panel-2" type="empty">
      <property name="autohide-behavior" type="uint" value="1"/>
      <property name="position" type="string" value="p=10;x=0;y=0"/>
      <property name="length" type="uint" value="1"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="48"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="3"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
      <property name="style" type="uint" value="0"/>
    </property>
    <property name="plugin-2" type="string" value="systray"/>
    <property name="plugin-3" type="string" value="clock"/>
  </property>
</channel>
"""


class RealDesktop:
    """The real desktop parts on `desktop` (a DesktopSession), started in the order they need
    each other and each waited for."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.env = desktop.env
        self.logs = {}
        channel_dir = os.path.join(self.env["XDG_CONFIG_HOME"], "xfce4", "xfconf",
                                   "xfce-perchannel-xml")
        os.makedirs(channel_dir)
        with open(os.path.join(channel_dir, "xfce4-panel.xml"), "w") as layout:
            layout.write(PANEL_LAYOUT)

    def start(self):
        self._start("openbox", ["openbox", "--sm-disable"])
        wait_for(lambda: re.search(r"window id # 0x",
                                   self.desktop.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                                    check=False).stdout),
                 "Openbox to manage the screen")
        self._start("xfconfd", [XFCONFD])
        self.wait_for_name("org.xfce.Xfconf")
        self._start("xfce4-panel", ["xfce4-panel", "--disable-wm-check"])
        self.wait_for_name("org.kde.StatusNotifierWatcher")
        self.panel = wait_for(self._panels_shown, "the panels on screen")
        # The daemon's buttons are read over AT-SPI, so it is started with the bridge on.
        self._start("accessibility bus", [ACCESSIBILITY_BUS, "--launch-immediately"])
        self.wait_for_name("org.a11y.Bus")
        notifyd_env = dict(self.env)
        notifyd_env.pop("NO_AT_BRIDGE", None)
        self._start("xfce4-notifyd", [NOTIFYD], env=notifyd_env)
        self.wait_for_name("org.freedesktop.Notifications")
        return self

    def _start(self, name, argv, env=None):
        process = self.desktop.processes.start(
            name, argv, env=env or self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.logs[name] = LineReader(process.stdout)
        return process

    def wait_for_name(self, name):
        wait_for(lambda: self.desktop.has_bus_name(name), f"{name} on the session bus")

    def _panel_windows(self):
        """The panels' bars on screen: the viewable windows of the panels' class."""
        found = self.desktop.run("xdotool", "search", "--onlyvisible", "--class", "xfce4-panel",
                                 check=False).stdout.split()
        geometries = [window_geometry(self.desktop, window) for window in found]
        return [g for g in geometries if g and g["viewable"] and g["width"] > 1]

    def _panels_shown(self):
        """The panel with the notification area, which spans the screen, once the dock is shown
        beside it and the window manager has left the panel's room out of the work area."""
        bars = self._panel_windows()
        panel = next((g for g in bars if g["width"] == self.desktop.screen[0]), None)
        dock = next((g for g in bars if g["width"] < self.desktop.screen[0]), None)
        if panel and dock and self.work_area()["y"] >= panel["y"] + panel["height"]:
            return panel
        return None

    def work_area(self):
        """The part of the screen the panels leave to windows, as the window manager publishes
        it: {"x", "y", "width", "height"}."""
        text = self.desktop.run("xprop", "-root", "_NET_WORKAREA").stdout
        x, y, width, height = map(int, re.findall(r"\d+", text.split("=", 1)[1])[:4])
        return {"x": x, "y": y, "width": width, "height": height}

    def find_tray_icon(self, shot):
        """The one icon the panel shows, found in the screenshot `shot`: the box of the panel's
        pixels that differ from the panel's own background. Answers (x, y, width, height) on
        screen, or None while the panel shows nothing."""
        p = self.panel
        box = self.desktop.run(
            "convert", shot, "-crop", f"{p['width']}x{p['height']}+{p['x']}+{p['y']}", "+repage",
            "-fuzz", "8%", "-trim", "-format", "%w %h %X %Y %@", "info:", check=False).stdout
        # "%@" is the box of what is left after trimming the background; a blank panel trims to
        # nothing (1 x 1).
        match = re.search(r"(\d+)x(\d+)\+(\d+)\+(\d+)\s*$", box)
        if not match:
            return None
        width, height, x, y = map(int, match.groups())
        if width <= 1 or height <= 1:
            return None
        return (p["x"] + x, p["y"] + y, width, height)

    def find_button(self, application, name):
        """Where the application's showing button of that name is on screen, over AT-SPI:
        (x, y, width, height), or None while there is none."""
        result = subprocess.run(
            module_command("find_button", application, name),
            env=self.env, capture_output=True, text=True, timeout=WAIT, check=False)
        if result.returncode != 0:
            return None
        boxes = json.loads(result.stdout or "[]")
        return tuple(boxes[0]) if boxes else None

    def click(self, x, y):
        """A left click at (x, y) on screen with the real pointer, as a person clicks."""
        self.desktop.run("xdotool", "mousemove", "--sync", str(x), str(y))
        self.desktop.run("xdotool", "click", "1")
