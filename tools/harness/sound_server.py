"""A real sound server for the end-to-end tests: a private PulseAudio daemon with a null sink, and
its monitor recorded with parec, so a test can tell whether and when the program made a sound."""
import os
import subprocess
import threading
import time
from array import array

from harness import WAIT, wait_for

RATE = 44100  # mono 16-bit: what parec is asked for
WINDOW = RATE // 100  # loudness is judged per 10 ms
LOUD = 300  # peak sample value that counts as sound; the null sink's silence is exact zeros
SINK = "countdeck_test"


class SoundServer:
    """A private PulseAudio daemon whose only sink is a null sink, on a socket of its own."""

    def __init__(self, desktop):
        root = os.path.join(desktop.root, "pulse")
        self.socket = os.path.join(root, "native")
        env = dict(desktop.env)
        for var, name in (("XDG_RUNTIME_DIR", "runtime"), ("XDG_CONFIG_HOME", "config"),
                          ("HOME", "home")):
            os.makedirs(os.path.join(root, name), mode=0o700)
            env[var] = os.path.join(root, name)
        self.log = open(os.path.join(root, "daemon.log"), "w")
        self._desktop = desktop
        self._env = env
        self.address = f"unix:{self.socket}"
        self._start()
        # Programs find it by PULSE_SERVER, nothing else of the machine's.
        desktop.env["PULSE_SERVER"] = self.address

    def _start(self):
        self.process = self._desktop.processes.start(
            "pulseaudio",
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disallow-exit", "--disable-shm", "--log-target=stderr",
             "-L", f"module-null-sink sink_name={SINK} rate={RATE}",
             "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1"],
            env=self._env, stdout=self.log, stderr=subprocess.STDOUT)
        wait_for(lambda: os.path.exists(self.socket), "the PulseAudio socket")

    def restart(self):
        """Ends the daemon and starts another on the same socket, as an upgrade or a crash and
        the desktop's restart do; its recordings end with it."""
        self._desktop.processes.stop(self.process)
        if os.path.exists(self.socket):  # left behind by a daemon that did not end cleanly
            os.unlink(self.socket)
        self._start()

    def close(self):
        self.log.close()


class Recording:
    """parec on the null sink's monitor, read on a thread into one growing buffer of samples."""

    def __init__(self, desktop, server):
        self.samples = array("h")
        # (samples so far, system clock) at each read, to place samples in time.
        self.reads = []
        self._lock = threading.Lock()
        self._process = desktop.processes.start(
            "parec",
            ["parec", f"--server={server.address}", f"--device={SINK}.monitor", "--raw",
             "--format=s16le", f"--rate={RATE}", "--channels=1", "--latency-msec=20"],
            env=desktop.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        threading.Thread(target=self._read, daemon=True).start()
        wait_for(lambda: len(self) > RATE // 10, "the monitor recording to start")

    def _read(self):
        pending = b""
        while chunk := self._process.stdout.read1(8192):
            pending += chunk
            whole = len(pending) - len(pending) % 2
            with self._lock:
                self.samples.frombytes(pending[:whole])
                self.reads.append((len(self.samples), time.time()))
            pending = pending[whole:]

    def loud_times(self):
        """The system clock's time of each loud 10 ms window. A sample was read no earlier than it
        was made, so its time is the earliest its reads allow; a read that came late (or samples
        the server dropped) moves nothing before it."""
        with self._lock:
            reads = list(self.reads)
        offsets = []  # time of sample 0 as each read and every later one allow
        earliest = float("inf")
        for count, at in reversed(reads):
            earliest = min(earliest, at - count / RATE)
            offsets.append((count, earliest))
        offsets.reverse()
        times, k = [], 0
        for position in self.loud_windows(0):
            while k < len(offsets) and offsets[k][0] < position + WINDOW:
                k += 1
            if k == len(offsets):
                break
            times.append(offsets[k][1] + position / RATE)
        return times

    def __len__(self):
        with self._lock:
            return len(self.samples)

    def loud_windows(self, start, end=None):
        """Start positions of the 10 ms windows in [start, end) whose peak is loud."""
        with self._lock:
            end = len(self.samples) if end is None else min(end, len(self.samples))
            part = self.samples[start:end]
        return [start + i for i in range(0, len(part) - WINDOW + 1, WINDOW)
                if max(max(part[i:i + WINDOW]), -min(part[i:i + WINDOW])) >= LOUD]

    def bursts(self, start, end=None, gap=0.1):
        """Each burst of sound as (first loud window, number of loud windows); quiet shorter
        than `gap` seconds joins."""
        result = []
        last = None
        for position in self.loud_windows(start, end):
            if result and position - last <= gap * RATE:
                result[-1][1] += 1
            else:
                result.append([position, 1])
            last = position
        return [tuple(b) for b in result]

    def wait_for_sound(self, after, what, timeout=WAIT):
        return wait_for(lambda: (found := self.loud_windows(after)) and found[0], what, timeout)

    def wait_for_quiet(self, after, duration, what, timeout=WAIT):
        """Waits until `duration` seconds after the last sound are all quiet; returns where."""

        def quiet_stretch():
            end = len(self)
            loud = self.loud_windows(after, end)
            last = loud[-1] + WINDOW if loud else after
            return end - last >= duration * RATE and last

        return wait_for(quiet_stretch, what, timeout)
