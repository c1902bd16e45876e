"""A whole use of the release program with its sounds, as a person at a terminal sees it: nothing
on standard error, and no music player published on the desktop bus for the desktop to list.

The program runs as on a desktop: a real sound server (a PulseAudio null sink, recorded, so the
beeps and the alarm are known to have sounded), an accessibility bus (its EXIT button is pressed
over AT-SPI, as a screen reader's user would; nothing else can drive the release program's page),
and a monitor of the session bus started before it, which sees every name that appears there.
"""
import subprocess
import time
import unittest

from harness import Countdeck, DesktopTest, LineReader, module_command, wait_for
from harness.sound_server import RATE, Recording, SoundServer

MEDIA_PLAYER_NAMES = "org.mpris.MediaPlayer2."
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
BEEP_WINDOWS = range(14, 36)  # loud 10 ms windows of one beep (0.236 s)
ALARM_WINDOWS = 20  # the alarm's bursts of four tones sound for about 0.36 s in 0.6 s


class QuietConsole(DesktopTest):
    def watch_bus_names(self):
        """Every NameOwnerChanged of the session bus, from now on."""
        monitor = self.processes.start(
            "dbus-monitor",
            ["dbus-monitor", "--address", self.desktop.env["DBUS_SESSION_BUS_ADDRESS"],
             "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged'"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        names = LineReader(monitor.stdout)
        # The monitor's own name arrives first: from then on it sees every change.
        wait_for(lambda: names.find(r"NameAcquired|NameOwnerChanged"), "the bus monitor")
        return names

    def key(self, recording, *keys):
        """Presses keys as a person does; answers the recording's position before the first."""
        position = len(recording)
        self.desktop.run("xdotool", "key", "--delay", "150", *keys)
        return position

    def wait_until_heard(self, recording):
        """CLR sounds a click and changes nothing: pressed until heard, it shows that the sounds
        are ready (the media framework's first start on a fresh machine takes a while)."""
        deadline = time.monotonic() + 180
        while True:
            pressed = self.key(recording, "c")
            try:
                recording.wait_for_sound(pressed, "the click of CLR", timeout=5)
                return
            except AssertionError:
                if time.monotonic() > deadline:
                    raise

    def test_a_countdown_with_beeps_and_the_alarm_prints_nothing_and_publishes_no_player(self):
        names = self.watch_bus_names()
        server = SoundServer(self.desktop)
        self.addCleanup(server.close)
        recording = Recording(self.desktop, server)
        self.desktop.env.pop("NO_AT_BRIDGE", None)
        self.processes.start("accessibility bus", [BUS_LAUNCHER, "--launch-immediately"],
                             env=self.desktop.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        app = Countdeck(self.desktop)
        app.wait_for_window()
        app.wait_for_window_state("the console on screen", viewable=True)
        app.wait_for_paint()
        self.desktop.run("xdotool", "windowfocus", "--sync", app.window)
        self.wait_until_heard(recording)

        # 12 s to shutdown: warning beeps at 10 to 1 s, then the (fake) power command.
        self.key(recording, "1", "2", "m")
        engaged = self.key(recording, "Return")
        wait_for(lambda: self.desktop.power_commands(), "the fake systemctl", timeout=120)
        self.assertEqual(self.desktop.power_commands(), ["systemctl poweroff"])
        # Ten beeps, each a burst of its own; the keys' clicks are shorter.
        bursts = recording.bursts(engaged)
        beeps = [b for b in bursts if b[1] in BEEP_WINDOWS]
        self.assertEqual(len(beeps), 10, f"bursts after Enter: {bursts}")

        # Back to the alarm (shutdown, restart, sleep, alarm), CLR, 2 s: it rings until Q.
        self.key(recording, "m", "m", "m", "c", "2")
        started = self.key(recording, "Return")
        # The alarm's bursts are long; the keys' clicks and the knob's switch come before it.
        alarm = wait_for(lambda: [b for b, n in recording.bursts(started + 2 * RATE)
                                  if n >= ALARM_WINDOWS], "the alarm")[0]
        wait_for(lambda: len(recording) > alarm + 4 * RATE, "four seconds of alarm")
        self.assertTrue(recording.loud_windows(len(recording) - 2 * RATE),
                        "the alarm went quiet on its own")
        self.key(recording, "q")
        recording.wait_for_quiet(len(recording), 3.0, "the alarm to stop after Q")

        wait_for(lambda: subprocess.run(
            module_command("press_accessible", "Exit System", "EXIT"),
            env=self.desktop.env, capture_output=True, timeout=60).returncode == 0,
            "EXIT pressed over AT-SPI", interval=1.0)
        self.assertEqual(app.wait_for_exit(), 0)
        # Whatever the program's processes still had to say has arrived.
        app.stderr.wait_for_end()

        self.assertEqual(app.stderr.text(), "", "countdeck wrote to standard error")
        published = [line.strip() for line in names.lines if MEDIA_PLAYER_NAMES in line]
        self.assertEqual(published, [], "a media player was published on the session bus")


if __name__ == "__main__":
    unittest.main()
