"""A private desktop session for running the real program: an Xvfb display (with a compositing
manager if asked), a private D-Bus session bus and fake power commands first on PATH, plus the
process handling both the end-to-end tests and the benchmark need: waiting for conditions, becoming
a subreaper and walking process trees.

Every process is started through `Processes` and stopped by the PID recorded when it started,
together with the helper processes it started itself; nothing is found by name.
"""
import ctypes
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from harness.paths import TOOLS

WAIT = 60.0  # seconds; generous on a busy 2-core machine
WINDOW_TITLE = "VXT-52 Control Unit"
# The program's tray icon on the session bus.
TRAY_ITEM_INTERFACE = "org.kde.StatusNotifierItem"
TRAY_ITEM_PATH = "/StatusNotifierItem"
TRAY_MENU_PATH = "/MenuBar"
FAKE_POWER_COMMANDS = ("systemctl", "shutdown", "rundll32.exe")
FAKE_POWER_COMMAND = """#!/bin/sh
# Records how it was called instead of acting.
printf '%s %s\\n' "$(basename "$0")" "$*" >> "$COUNTDECK_FAKE_POWER_LOG"
"""
PR_SET_CHILD_SUBREAPER = 36
# The private session bus. It starts on demand only the services listed here, copied from the
# machine's: a session that a test or the benchmark needs (a tray host, a notification service)
# is started by the test itself, so what happens to be installed on the machine (a notification
# daemon, a settings daemon) never answers in its place.
ACTIVATABLE_SERVICES = ("ca.desrt.dconf.service",)  # where GLib's settings are written
SYSTEM_SERVICE_DIR = "/usr/share/dbus-1/services"
SESSION_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>{address}</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{services}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def tray_item_name(pid):
    """The bus name of the tray icon of the program with this PID."""
    return f"{TRAY_ITEM_INTERFACE}-{pid}-1"


def wait_for(condition, what, timeout=WAIT, interval=0.1):
    """Polls `condition` until it returns something truthy, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def become_subreaper():
    """WebKit's web and network processes outlive a stopped program for a moment; as a subreaper
    this process gets them back and reaps them, so none lingers as an orphan or a zombie. Answers
    whether the kernel agreed."""
    return ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0


def proc_stat_fields(pid):
    """The fields of /proc/<pid>/stat after the command name (which may hold spaces or
    parentheses), so field 3 of the file is [0]; None once the process is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            stat = f.read()
    except OSError:
        return None
    return stat[stat.rfind(")") + 2:].split()


def process_tree(pid):
    """`pid` and every process below it, found through the parent links in /proc."""
    children = {}
    for entry in filter(str.isdigit, os.listdir("/proc")):
        fields = proc_stat_fields(entry)
        if fields is not None:
            children.setdefault(int(fields[1]), []).append(int(entry))
    tree, todo = [], [pid]
    while todo:
        tree.append(todo.pop())
        todo.extend(children.get(tree[-1], []))
    return tree


def descendants(pid):
    """Every process below `pid`."""
    return process_tree(pid)[1:]


def log_lines(path):
    """The lines a fake command has recorded in `path`; none if it never ran."""
    if not os.path.exists(path):
        return []
    with open(path) as log:
        return log.read().splitlines()


def gone(pid):
    try:
        return os.waitpid(pid, os.WNOHANG)[0] == pid
    except ChildProcessError:  # not (or no longer) ours to reap
        return not os.path.exists(f"/proc/{pid}")


class Processes:
    """The processes one run started, stopped in reverse order by their recorded PIDs, each with
    the helper processes it had started itself."""

    def __init__(self):
        self._started = []

    def start(self, name, argv, **kwargs):
        process = subprocess.Popen(argv, start_new_session=True, **kwargs)
        self._started.append((name, process))
        return process

    def stop(self, process, timeout=30):
        """SIGTERM, then SIGKILL after `timeout` seconds, for the process and then each helper it
        had started; answers the process's exit status."""
        helpers = descendants(process.pid) if process.poll() is None else []
        if process.poll() is None:
            os.kill(process.pid, signal.SIGTERM)
            try:
                process.wait(timeout)
            except subprocess.TimeoutExpired:
                os.kill(process.pid, signal.SIGKILL)
                process.wait()
        for pid in helpers:
            try:
                wait_for(lambda: gone(pid), f"helper process {pid} to end", timeout=timeout)
            except AssertionError:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    continue
                wait_for(lambda: gone(pid), f"helper process {pid} to be killed")
        return process.returncode

    def stop_all(self):
        for _, process in reversed(self._started):
            self.stop(process)
        self._started.clear()


class DesktopSession:
    """A private X display, a session bus (or none: `session_bus=False`), temporary user folders
    and fake power commands, in a temporary folder `root` that `remove` deletes. Its processes
    belong to `processes`, which stops them before `remove`; as a context manager it does both on
    leaving."""

    def __init__(self, processes, screen=(1920, 1080), compositor=True, black_root=False,
                 session_bus=True, prefix="countdeck-"):
        self.processes = processes
        self.screen = screen
        self.root = tempfile.mkdtemp(prefix=prefix)
        self.power_log = os.path.join(self.root, "power-commands.log")
        self.env = dict(os.environ)
        # The fake services and probes run as the harness's modules (`python3 -m harness.x`).
        self.env["PYTHONPATH"] = os.pathsep.join(
            [TOOLS] + [path for path in [os.environ.get("PYTHONPATH")] if path])
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env["NO_AT_BRIDGE"] = "1"  # no accessibility bus to look for
        # No test reaches the machine's own logind: a system bus exists only when a test starts
        # its private one (start_system_bus).
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.root, "no-system-bus")
        try:
            self._start_display(compositor, black_root)
            self._start_bus(session_bus)
            self._install_fake_power_commands()
            self.env.update(self.user_folders(self.root))
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        self.processes.stop_all()
        self.remove()

    def _start_display(self, compositor, black_root):
        read_end, write_end = os.pipe()
        self.processes.start(
            "Xvfb",
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{self.screen[0]}x{self.screen[1]}x24", "-nolisten", "tcp", "-noreset",
             *(["-br"] if black_root else [])],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as displayfd:
            number = displayfd.readline().strip()
        if not number:
            raise AssertionError("Xvfb did not start")
        self.env["DISPLAY"] = f":{number}"
        if compositor:  # transparency shows only under a compositing manager
            self.processes.start("xcompmgr", ["xcompmgr"], env=self.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def _start_bus(self, session_bus):
        socket = "unix:path=" + os.path.join(self.root, "bus" if session_bus else "no-bus")
        if not session_bus:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = socket
            return
        services = os.path.join(self.root, "bus-services")
        os.makedirs(services)
        for name in ACTIVATABLE_SERVICES:
            if os.path.exists(os.path.join(SYSTEM_SERVICE_DIR, name)):
                shutil.copy(os.path.join(SYSTEM_SERVICE_DIR, name), services)
        config = os.path.join(self.root, "session-bus.conf")
        with open(config, "w") as f:
            f.write(SESSION_BUS_CONFIG.format(address=socket, services=services))
        bus = self.processes.start(
            "dbus-daemon", ["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile",
                            "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = bus.stdout.readline().decode().strip()
        bus.stdout.close()  # it prints nothing more
        if not address:
            raise AssertionError("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def start_system_bus(self):
        """A private bus that the program takes for the system bus (DBUS_SYSTEM_BUS_ADDRESS),
        for a fake logind; it starts no services of the machine's."""
        socket = os.path.join(self.root, "system-bus")
        config = os.path.join(self.root, "system-bus.conf")
        with open(config, "w") as f:
            f.write('<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"'
                    ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n'
                    f"<busconfig><type>session</type><listen>unix:path={socket}</listen>"
                    '<policy context="default"><allow send_destination="*" eavesdrop="true"/>'
                    '<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>\n')
        bus = self.processes.start(
            "system dbus-daemon", ["dbus-daemon", f"--config-file={config}", "--nofork",
                                   "--nopidfile", "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = bus.stdout.readline().decode().strip()
        bus.stdout.close()
        if not address:
            raise AssertionError("the private system bus did not start")
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = address
        return address

    def _install_fake_power_commands(self):
        bin_dir = os.path.join(self.root, "bin")
        os.makedirs(bin_dir)
        for name in FAKE_POWER_COMMANDS:
            path = os.path.join(bin_dir, name)
            with open(path, "w") as script:
                script.write(FAKE_POWER_COMMAND)
            os.chmod(path, 0o755)
        self.env["PATH"] = bin_dir + os.pathsep + self.env["PATH"]
        self.env["COUNTDECK_FAKE_POWER_LOG"] = self.power_log

    @staticmethod
    def user_folders(base, cache=None):
        """Fresh, private XDG data, configuration and runtime folders under `base` (and a cache
        there too unless `cache` names one to share), as environment variables."""
        folders = {}
        for var in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"):
            if var == "XDG_CACHE_HOME" and cache is not None:
                os.makedirs(cache, exist_ok=True)
                folders[var] = cache
                continue
            path = os.path.join(base, var.lower())
            os.makedirs(path, mode=0o700)
            folders[var] = path
        return folders

    def power_commands(self):
        """Each call of a fake power command, as "name arguments"."""
        return log_lines(self.power_log)

    def run(self, *argv, check=True):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, check=check,
                              timeout=WAIT)

    def has_bus_name(self, name):
        """Whether `name` has an owner on the session bus."""
        reply = self.run(
            "gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
            "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name,
            check=False).stdout
        return "true" in reply

    def click_tray_icon(self, pid, x=0, y=0):
        """A left click on the program's tray icon at (x, y), as a tray host passes it on."""
        self.run("gdbus", "call", "--session", "--dest", tray_item_name(pid), "--object-path",
                 TRAY_ITEM_PATH, "--method", f"{TRAY_ITEM_INTERFACE}.Activate", "--", str(x),
                 str(y))

    def tray_menu_items(self, pid):
        """The program's tray menu as a tray host reads it: each item's label and id."""
        layout = self.run("gdbus", "call", "--session", "--dest", tray_item_name(pid),
                          "--object-path", TRAY_MENU_PATH, "--method",
                          "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "@as []").stdout
        return {label: int(item_id)
                for item_id, label in re.findall(r"<\((\d+), \{'label': <'([^']*)'>", layout)}

    def click_tray_menu(self, pid, label):
        """A click on the tray menu's item of that label, as a tray host passes it on."""
        item_id = self.tray_menu_items(pid)[label]
        self.run("gdbus", "call", "--session", "--dest", tray_item_name(pid), "--object-path",
                 TRAY_MENU_PATH, "--method", "com.canonical.dbusmenu.Event", "--", str(item_id),
                 "clicked", "<int32 0>", "0")

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)
