"""The shared desktop session on its own: what it starts is private and answers, and what it stops
is gone, helpers included."""
import os
import signal
import unittest

from harness.session import (
    DesktopSession, Processes, become_subreaper, descendants, wait_for)


def exists(pid):
    return os.path.exists(f"/proc/{pid}")


class ProcessesTest(unittest.TestCase):
    def test_stop_ends_and_reaps_helpers_even_those_ignoring_sigterm(self):
        self.assertTrue(become_subreaper())
        processes = Processes()
        self.addCleanup(processes.stop_all)
        parent = processes.start(
            "shell", ["sh", "-c", "(trap '' TERM; exec sleep 600) & sleep 600 & wait"])
        helpers = wait_for(lambda: len(found := descendants(parent.pid)) == 2 and found,
                           "both sleeps to start")

        self.assertEqual(processes.stop(parent, timeout=1), -signal.SIGTERM)
        # Gone from /proc means reaped: a zombie would still be listed.
        self.assertEqual([pid for pid in helpers if exists(pid)], [])


class DesktopSessionTest(unittest.TestCase):
    def test_private_display_bus_and_power_commands_then_nothing_left(self):
        with DesktopSession(Processes(), screen=(800, 600), compositor=False) as session:
            self.assertNotEqual(session.env["DISPLAY"], os.environ.get("DISPLAY"))
            self.assertEqual(session.run("xdotool", "getdisplaygeometry").stdout.split(),
                             ["800", "600"])
            session.run("gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                        "--object-path", "/org/freedesktop/DBus",
                        "--method", "org.freedesktop.DBus.GetId")
            # Only what a test starts answers: no daemon installed on the machine is started on
            # demand in its place.
            activatable = session.run(
                "gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                "/org/freedesktop/DBus", "--method",
                "org.freedesktop.DBus.ListActivatableNames").stdout
            for name in ("org.freedesktop.Notifications", "org.kde.StatusNotifierWatcher",
                         "org.freedesktop.systemd1", "org.xfce.Xfconf"):
                self.assertNotIn(f"'{name}'", activatable)
            session.run("systemctl", "poweroff")
            self.assertEqual(session.power_commands(), ["systemctl poweroff"])
            root = session.root
        self.assertFalse(os.path.exists(root))
        self.assertEqual(descendants(os.getpid()), [])

    def test_without_a_session_bus_nothing_answers(self):
        with DesktopSession(Processes(), compositor=False, session_bus=False) as session:
            called = session.run("gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                                 "--object-path", "/org/freedesktop/DBus",
                                 "--method", "org.freedesktop.DBus.GetId", check=False)
            self.assertNotEqual(called.returncode, 0)


if __name__ == "__main__":
    unittest.main()
