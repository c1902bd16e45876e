"""The console's sounds through the real audio stack: a private PulseAudio daemon with a null sink,
its monitor recorded with parec while the real program runs under Xvfb (the end-to-end harness's
private desktop) and is typed at with xdotool.

Proves that an expired alarm-mode countdown really sounds and that ABORT silences it, and that a
power-mode countdown gives its warning beep. The recording is the only witness: positions in it are
sample counts taken when a key was pressed, so the checks hold however slow the machine is.
"""
import base64
import os
import struct
import time
import unittest

from harness import Countdeck, DesktopTest, descendants, page_held_still, wait_for
from harness.sound_server import RATE, Recording, SoundServer

# How long each cue sounds, in loud 10 ms windows: the clicks under 8, the beep about 21, the
# knob's switch about 60. The first play of a sound may come seconds late on a busy machine, so
# cues are told apart by length, not by when they come.
BEEP_WINDOWS = range(14, 36)
SWITCH_WINDOWS = 40
ALARM_WINDOWS = 20  # its bursts of four tones sound for about 0.36 s in 0.6 s
# The alarm's own pauses last about 1.2 s: longer quiet than this means it has stopped.
ALARM_STOPPED_QUIET = 3.0
FIRST_START = 180.0  # seconds; a fresh GStreamer registry is built on the first start
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "sounds")
ALARM_LATE = 0.9  # seconds an alarm may come after its moment on a busy machine


def seconds(samples):
    return samples / RATE


class ConsoleSoundTest(DesktopTest):
    def setUp(self):
        super().setUp()
        self.server = SoundServer(self.desktop)
        self.addCleanup(self.server.close)
        self.recording = Recording(self.desktop, self.server)
        self.app = Countdeck(self.desktop)
        self.app.wait_for_window()
        self.app.wait_for_window_state("the console on screen", viewable=True)
        self.desktop.run("xdotool", "windowfocus", "--sync", self.app.window)
        self.wait_until_console_clicks()

    def key(self, name):
        """Presses one key; returns the recording's position at the press."""
        position = len(self.recording)
        self.desktop.run("xdotool", "key", name)
        return position

    def cue(self, key, windows, what):
        """Presses a key and waits until its sound of at least `windows` loud windows is over."""
        pressed = self.key(key)
        wait_for(lambda: any(n >= windows for _, n in self.recording.bursts(pressed)), what)
        self.recording.wait_for_quiet(pressed, 0.5, f"the end of {what}")

    def wait_until_console_clicks(self):
        """CLR sounds a click and changes nothing: pressed until heard, it shows that the page
        takes keys and reaches the sound server."""
        deadline = time.monotonic() + FIRST_START
        while True:
            self.app.assert_running()
            pressed = self.key("c")
            try:
                self.recording.wait_for_sound(pressed, "the click of CLR", timeout=5)
                break
            except AssertionError:
                if time.monotonic() > deadline:
                    raise
        self.recording.wait_for_quiet(pressed, 0.5, "the click to end")

    def test_first_cue_of_a_session_sounds(self):
        # A player loads its sound only at the first sign of a person at the window, and the key
        # press is the first sign here: its click comes late but must be heard, not lost while
        # its player starts.
        self.processes.stop(self.app.process)
        app = Countdeck(self.desktop)
        app.wait_for_window()
        app.wait_for_window_state("the console on screen", viewable=True)
        app.wait_for_paint()
        self.desktop.run("xdotool", "windowfocus", "--sync", app.window)
        pressed = self.key("c")
        heard = self.recording.wait_for_sound(pressed, "the first click of the session")
        self.recording.wait_for_quiet(heard, 0.5, "the click to end")
        self.assertEqual(len(self.recording.bursts(pressed)), 1)

    def test_media_framework_waits_for_a_pointer_moving_over_the_console(self):
        # No sound is loaded at start (the media framework is the largest part of the memory a
        # console that never sounds would hold); the pointer moving over the window, before any
        # press, is a sign of a person and loads the key and switch sounds.
        self.processes.stop(self.app.process)
        app = Countdeck(self.desktop)
        app.wait_for_window()
        info = app.wait_for_window_state("the console on screen", viewable=True)
        app.wait_for_paint()

        def media_loaded():
            for pid in [app.process.pid, *descendants(app.process.pid)]:
                try:
                    with open(f"/proc/{pid}/maps") as maps:
                        if "/gstreamer-1.0/" in maps.read():
                            return True
                except OSError:
                    continue
            return False

        self.assertFalse(media_loaded(), "the media framework loaded before anybody came")
        x, y = info["x"] + info["width"] // 2, info["y"] + info["height"] // 2
        self.desktop.run("xdotool", "mousemove", str(x), str(y))
        self.desktop.run("xdotool", "mousemove", str(x + 20), str(y + 10))
        wait_for(media_loaded, "the sounds to load once the pointer moves over the console")

    def test_expired_alarm_sounds_until_abort(self):
        # Longer than the few seconds ahead that a countdown loads its alarm, so the alarm's
        # player is made while it runs, not at its start.
        self.key("8")
        entered = self.key("Return")
        # Eight seconds to zero, one more to ring; the alarm's bursts are long, the Enter click
        # short.
        ringing = wait_for(
            lambda: [b for b, n in self.recording.bursts(entered) if n >= ALARM_WINDOWS],
            "the alarm")[0]
        # Then it keeps sounding: its pauses are short.
        wait_for(lambda: len(self.recording) > ringing + 3 * RATE, "three seconds of alarm")
        self.assertTrue(self.recording.loud_windows(len(self.recording) - 2 * RATE),
                        "the alarm went quiet on its own")

        aborted = self.key("q")
        quiet_from = self.recording.wait_for_quiet(
            aborted, ALARM_STOPPED_QUIET, "the alarm to stop after ABORT")
        wait_for(lambda: len(self.recording) > quiet_from + 5 * RATE, "five more seconds")
        self.assertEqual(self.recording.loud_windows(quiet_from), [], "the alarm came back")

    def test_a_restarted_sound_server_is_used_again(self):
        # setUp's click has played and ended; the server restarts, as an upgrade or a crash does,
        # and every connection the console held to it is gone.
        self.server.restart()
        self.recording = Recording(self.desktop, self.server)
        self.key("3")
        entered = self.key("Return")
        ringing = wait_for(
            lambda: [b for b, n in self.recording.bursts(entered) if n >= ALARM_WINDOWS],
            "the alarm after the sound server restarted")[0]
        # Heard from zero: three seconds to zero and one to ring; a console that failed its first
        # play and tried again a second later would be a second late, one that never tried again
        # silent for good.
        self.assertLess(seconds(ringing - entered), 4 + ALARM_LATE,
                        "the alarm came late after the sound server restarted")
        # And it loops.
        wait_for(lambda: len(self.recording) > ringing + 3 * RATE, "three seconds of alarm")
        self.assertTrue(self.recording.loud_windows(len(self.recording) - 2 * RATE),
                        "the alarm went quiet on its own")
        self.key("q")

    def test_an_alarm_rings_from_zero_while_the_page_is_held_still(self):
        self.key("4")
        entered = self.key("Return")
        # Four seconds to zero, one more to ring; the page stops a second before it rings and
        # goes on three seconds after: the host starts the alarm at the moment it planned.
        wait_for(lambda: len(self.recording) > entered + 4 * RATE, "four seconds")
        with page_held_still(self.app):
            ringing = wait_for(
                lambda: [b for b, n in self.recording.bursts(entered) if n >= ALARM_WINDOWS],
                "the alarm while the page is held still")[0]
            self.assertLess(seconds(ringing - entered), 5 + ALARM_LATE, "the alarm came late")
            wait_for(lambda: len(self.recording) > ringing + 3 * RATE, "three seconds of alarm")
        # It keeps ringing with the page back, which joined it, until silenced.
        wait_for(lambda: len(self.recording) > ringing + 6 * RATE, "six seconds of alarm")
        self.assertTrue(self.recording.loud_windows(len(self.recording) - 2 * RATE),
                        "the alarm went quiet on its own")
        aborted = self.key("q")
        quiet_from = self.recording.wait_for_quiet(
            aborted, ALARM_STOPPED_QUIET, "the alarm to stop after ABORT")
        wait_for(lambda: len(self.recording) > quiet_from + 3 * RATE, "three more seconds")
        self.assertEqual(self.recording.loud_windows(quiet_from), [], "the alarm came back")

    def test_power_countdown_beeps_once_before_acting(self):
        self.key("2")
        # The knob turns from alarm to shutdown.
        self.cue("m", SWITCH_WINDOWS, "the knob's switch sound")
        entered = self.key("Return")

        beeps = lambda: [b for b in self.recording.bursts(entered) if b[1] in BEEP_WINDOWS]
        heard = wait_for(beeps, "the warning beep")[0][0]
        wait_for(lambda: self.desktop.power_commands(), "the fake systemctl")
        self.assertEqual(self.desktop.power_commands(), ["systemctl poweroff"])
        self.recording.wait_for_quiet(heard, ALARM_STOPPED_QUIET, "quiet after the beep")

        # One beep at one second remaining; besides it, only key clicks.
        bursts = self.recording.bursts(entered)
        described = [(round(seconds(b - entered), 2), n) for b, n in bursts]
        self.assertEqual(len(beeps()), 1, f"bursts (s after Enter, loud 10 ms windows): {described}")
        self.assertTrue(all(n <= BEEP_WINDOWS[-1] for _, n in bursts), f"bursts: {described}")


class LateSoundServer(DesktopTest):
    def test_a_sound_server_that_starts_after_the_console_is_used(self):
        # The console starts with no sound server at its address and plays its first cues into
        # nothing; the server starts (a desktop session still coming up), and the next press is
        # heard.
        self.desktop.env["PULSE_SERVER"] = "unix:" + os.path.join(self.desktop.root, "pulse",
                                                                  "native")
        app, driver = self.start_countdeck(driven=True)
        driver.press_keys("c")
        driver.press_keys("c")
        server = SoundServer(self.desktop)
        self.addCleanup(server.close)
        recording = Recording(self.desktop, server)

        def heard():
            pressed = len(recording)
            driver.press_keys("c")
            return recording.wait_for_sound(pressed, "a click", timeout=2)

        for _ in range(10):
            try:
                heard()
                return
            except AssertionError:
                app.assert_running()
        self.fail("no click heard from a sound server that started after the console")


def steady_tone(seconds, rate=22050):
    """A RIFF WAVE of one steady tone, 8-bit unsigned mono: nothing like the console's own sounds
    (16-bit stereo at 44100 Hz, bursts of tones), so the output must convert it."""
    samples = bytes(128 + (60 if (i // 20) % 2 else -60) for i in range(int(seconds * rate)))
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(samples), b"WAVE", b"fmt ", 16,
                         1, 1, rate, rate, 1, 8, b"data", len(samples))
    return header + samples


class CustomAlarmSound(DesktopTest):
    def restart_with_alarm(self, sound, name):
        """The console with `sound` (a data URL) stored as its alarm, restored at its start, and
        the recording of the sound server."""
        server = SoundServer(self.desktop)
        self.addCleanup(server.close)
        recording = Recording(self.desktop, server)
        app, driver = self.start_countdeck(driven=True)
        driver.execute("""localStorage.setItem('custom_alarm_data', arguments[0]);
                          localStorage.setItem('custom_alarm_name', arguments[1]);""", sound, name)
        self.processes.stop(driver.process)
        self.processes.stop(app.process)
        app, driver = self.start_countdeck(driven=True)
        return recording, driver

    def test_a_stored_sound_of_another_format_rings_as_the_alarm(self):
        sound = "data:audio/wav;base64," + base64.b64encode(steady_tone(1.5)).decode()
        recording, driver = self.restart_with_alarm(sound, "tone.wav")
        # A 2 s countdown rings it.
        started = len(recording)
        driver.press_keys("2", "Enter")
        # 1.5 s of one tone: one burst far longer than any burst of the default alarm (0.36 s).
        wait_for(lambda: [b for b in recording.bursts(started) if b[1] >= 120], "the chosen sound",
                 timeout=120)
        driver.press_keys("q")

    def test_a_stored_file_the_host_does_not_play_gives_way_to_the_default_alarm(self):
        # A picture chosen as the alarm: the host gives it to no decoder, and the alarm is never
        # silence at its moment; the default one rings and loops.
        with open(os.path.join(FIXTURES, "picture.jpg"), "rb") as picture:
            sound = "data:image/jpeg;base64," + base64.b64encode(picture.read()).decode()
        recording, driver = self.restart_with_alarm(sound, "picture.jpg")
        started = len(recording)
        driver.press_keys("2", "Enter")
        alarm = lambda: [b for b, n in recording.bursts(started) if n >= ALARM_WINDOWS]
        wait_for(lambda: len(alarm()) >= 3, "three bursts of the default alarm", timeout=120)
        driver.press_keys("q")


if __name__ == "__main__":
    unittest.main()
