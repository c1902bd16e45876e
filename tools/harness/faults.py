"""Seeded fault injection: one countdown of the real program on a private desktop (Xvfb, Openbox,
the session bus, a PulseAudio null sink, the fake notification service, tray host and logind, a
fake systemctl), with two or three faults at random moments, judged by one oracle.

A seed makes the schedule (`make_schedule`), so a failing seed replays the same run. `run` plays a
schedule and answers the violations of the oracle, which are:
- a power command runs exactly once, within 1.5 s of the moment the arming press planned plus the
  time spent paused, unless an abort came first (then never);
- an alarm is heard in every second from its zero until it is silenced (but while the sound
  server is down, and the second after it is back);
- whenever 1 to 30 s are left and the console is out of view (hidden, minimised or not focused),
  a warning is on the desktop within 1 s (while a notification service is there);
- after the end nothing is left: no warning, no inhibitor, no sound, no child.

Times are the system clock's (time.time()), which the page (Date.now()), the fake services and
the fake systemctl share. `python3 -m harness.faults --seed S` runs one seed; scripts/faults runs
many.
"""
import argparse
import json
import os
import random
import signal
import subprocess
import sys
import threading
import time

import harness.desktop
from harness import (Countdeck, Desktop, LineReader, Processes, WebDriver, become_subreaper,
                     descendants, free_port, module_command, wait_for)
from harness.sound_server import Recording, SoundServer

# The page's mode after this many presses of M on a fresh console.
MODE_PRESSES = {"alarm": 0, "shutdown": 1, "restart": 2, "sleep": 3}
COMMANDS = {"shutdown": "systemctl poweroff", "restart": "systemctl reboot",
            "sleep": "systemctl suspend"}
TIMED_FAULTS = ("web-killed", "page-hung", "sound-restarted", "notifications-restarted",
                "tray-restarted", "hidden", "minimised", "shown", "unfocused", "warning-abort",
                "P", "Q", "ABORT")
LOGIND_FAULTS = ("slow", "absent", "challenge")
# Where the console goes right after it is armed: the person stays, or leaves it out of view.
AWAY = ("none", "hidden", "minimised", "unfocused")
HUNG_FOR = 3.0
# The oracle's windows, in seconds.
ACTION_WITHIN = 1.5
# An abort this little before the moment may reach the page after its tick: either outcome holds.
ABORT_RACE = 0.3
WARNING_WITHIN = 1.0
SOUND_BACK_WITHIN = 1.5
SETTLE = 2.5  # after the end, before "nothing is left" is judged
SAMPLE_EVERY = 0.2
# How far the page's tick may fall from the harness's reckoning of it (the page's clock is read in
# whole milliseconds, its timers share tasks up to 8 ms apart): a warning may go this early at the
# end of the countdown's last second.
TICK_SLACK = 0.05
# What the engine runs below the program, which is no child of a countdown.
ENGINE_PROCESSES = ("WebKitWebProces", "WebKitNetworkPr", "bwrap", "xdg-dbus-proxy")
TIMESTAMPED_POWER_COMMAND = """#!/bin/sh
# Records when and how it was called instead of acting.
printf '%s %s %s\\n' "$(date +%s.%N)" "$(basename "$0")" "$*" >> "$COUNTDECK_FAKE_POWER_LOG"
"""
RECORD = """const k = "console_record";
    const text = sessionStorage.getItem(k) ?? localStorage.getItem(k);
    return text && JSON.parse(text).sequence;"""
ABORT_BUTTON = """const button = [...document.querySelectorAll("button")].find(
        (b) => /^abort$/i.test(b.getAttribute("aria-label") ?? b.title ?? ""));
    button.click();
    return Date.now() / 1000;"""


def make_schedule(seed):
    """The run a seed stands for: a mode, a countdown of 20 to 45 s, logind's part and two or
    three faults, each timed in seconds after the arming press."""
    rng = random.Random(seed)
    mode = rng.choice(sorted(MODE_PRESSES))
    seconds = rng.randint(20, 45)
    kinds = rng.sample(TIMED_FAULTS + ("logind",), rng.randint(2, 3))
    logind = {"answer": "yes", "after": 0.0, "present": True}
    events = []
    # Power modes act N + 1 s after the press; an alarm rings from then until it is silenced.
    last = seconds + (5.0 if mode == "alarm" else 0.0)
    for kind in kinds:
        if kind == "logind":
            which = rng.choice(LOGIND_FAULTS)
            if which == "slow":
                logind["after"] = round(rng.uniform(0.5, 3.0), 1)
            elif which == "absent":
                logind["present"] = False
            else:
                logind["answer"] = "challenge"
            continue
        event = {"at": round(rng.uniform(1.0, last), 1), "fault": kind}
        if kind == "P":
            event["for"] = round(rng.uniform(1.0, 4.0), 1)
        events.append(event)
    events.sort(key=lambda e: e["at"])
    return {"seed": seed, "mode": mode, "seconds": seconds, "away": rng.choice(AWAY),
            "logind": logind, "events": events,
            "silence_after": round(rng.uniform(5.0, 8.0), 1) if mode == "alarm" else None}


class Service:
    """One of the fake services, restartable: each run of it with its output and its lifetime."""

    def __init__(self, processes, env, script, ready, *args):
        self.processes, self.env, self.script, self.ready, self.args = (
            processes, env, script, ready, args)
        self.runs = []  # {"process", "output", "up", "down"}
        self.start()

    def start(self):
        process = self.processes.start(
            self.script, module_command(self.script, *self.args),
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = LineReader(process.stdout)
        wait_for(lambda: output.find(self.ready), self.script)
        self.runs.append({"process": process, "output": output, "up": time.time(), "down": None})

    def restart(self):
        current = self.runs[-1]
        current["down"] = time.time()
        self.processes.stop(current["process"])
        self.start()

    def records(self, run):
        found = []
        for line in list(run["output"].lines):
            try:
                found.append(json.loads(line))
            except ValueError:
                continue
        return found


class Run:
    """One schedule played on a desktop of its own; `violations` once `play` has ended."""

    def __init__(self, schedule, binary, say=print):
        self.schedule = schedule
        self.binary = binary
        self.say = say
        self.happened = []  # (time, what)
        self.violations = []
        self.samples = []  # (time, console in view)
        self.pause = None  # {"at", "left", "resumed"}
        self.abort_at = None
        self.silenced_at = None
        self.sound_down = []  # [down, up]
        self.hung = []
        self._stop_sampling = threading.Event()

    def note(self, what, at=None):
        at = time.time() if at is None else at
        self.happened.append((at, what))
        self.say(f"  {at - getattr(self, 'armed_at', at):+7.2f} s  {what}")

    # The desktop and the program.

    def set_up(self):
        self.processes = Processes()
        self.desktop = Desktop(self.processes)
        # Screenshots of this run in its own folder: runs go side by side.
        harness.desktop.ARTIFACTS = self.desktop.root
        env = self.desktop.env
        for name in ("systemctl",):
            path = os.path.join(self.desktop.root, "bin", name)
            with open(path, "w") as script:
                script.write(TIMESTAMPED_POWER_COMMAND)
        self.processes.start("openbox", ["openbox", "--sm-disable"], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: "window id # 0x" in self.desktop.run(
            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False).stdout,
                 "the window manager")
        self.sound = SoundServer(self.desktop)
        self.recordings = [Recording(self.desktop, self.sound)]
        self.notifications = Service(self.processes, env, "fake_notifications",
                                     r'"call": "ready"')
        self.tray = Service(self.processes, env, "fake_watcher", r"^watcher ready")
        logind = self.schedule["logind"]
        self.logind = None
        if logind["present"]:
            self.desktop.start_system_bus()
            self.logind = Service(self.processes, env, "fake_logind", r'"call": "ready"',
                                  "--answer", logind["answer"], "--answer-after",
                                  str(logind["after"]))
        # Another window, to take the focus from the console.
        self.processes.start("xmessage", ["xmessage", "-title", "countdeck-other", "-geometry",
                                          "+1500+700", "another window"], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.other = wait_for(lambda: self.find_window("^countdeck-other$"), "the other window")
        self.port = free_port()
        self.app = Countdeck(self.desktop, automation_port=self.port, binary=self.binary)
        self.app.wait_for_window()
        self.driver = WebDriver(self.processes, env, self.port)
        self.app.wait_for_paint()
        self.desktop.run("xdotool", "windowactivate", "--sync", self.app.window, check=False)
        wait_for(lambda: self.in_view(), "the console in view")

    def find_window(self, name):
        found = self.desktop.run("xdotool", "search", "--name", name, check=False).stdout.split()
        return found[0] if found else None

    def tear_down(self):
        self._stop_sampling.set()
        self.processes.stop_all()
        self.sound.close()
        self.desktop.remove()

    def page(self, script, *args):
        """Runs a script in the page; a session lost with a page that was loaded again is made
        anew once."""
        try:
            return self.driver.execute(script, *args)
        except (AssertionError, OSError):
            self.driver = WebDriver(self.processes, self.desktop.env, self.port)
            return self.driver.execute(script, *args)

    def press(self, *keys):
        """Presses keys on the console; answers the page's clock as the last one went down (the
        console acts on a key as it goes down)."""
        self.last_press = self.page("""let at = 0;
            for (const key of arguments) {
              at = Date.now();
              window.dispatchEvent(new KeyboardEvent("keydown", { key }));
              window.dispatchEvent(new KeyboardEvent("keyup", { key }));
            }
            return at / 1000;""", *keys)
        return self.last_press

    def host_call(self, cmd):
        try:
            return self.driver.call(cmd)
        except (AssertionError, OSError):
            self.driver = WebDriver(self.processes, self.desktop.env, self.port)
            return self.driver.call(cmd)

    def web_process(self):
        for pid in descendants(self.app.process.pid):
            try:
                with open(f"/proc/{pid}/comm") as comm:
                    if comm.read().strip().startswith("WebKitWebProces"):
                        return pid
            except OSError:
                continue
        return None

    # What the console looks like from outside.

    def in_view(self):
        """Shown, not minimised and focused, as the X server and the window manager say."""
        info = self.app.window_info()
        if not info or not info["viewable"]:
            return False
        active = self.desktop.run("xdotool", "getactivewindow", check=False).stdout.strip()
        return active == str(self.app.window)

    def sample(self):
        while not self._stop_sampling.is_set():
            before = time.time()
            shown = self.in_view()
            self.samples.append(((before + time.time()) / 2, shown))
            self._stop_sampling.wait(SAMPLE_EVERY)

    # The faults.

    def go_away(self, how):
        if how == "hidden":
            self.host_call("window.hide")
        elif how == "minimised":
            self.desktop.run("xdotool", "windowminimize", "--sync", self.app.window, check=False)
        elif how == "unfocused":
            self.desktop.run("xdotool", "windowactivate", "--sync", self.other, check=False)
        self.note(f"console {how}")

    def inject(self, event):
        kind = event["fault"]
        if kind == "web-killed":
            pid = self.web_process()
            if pid:
                os.kill(pid, signal.SIGKILL)
            self.note(f"web process {pid} killed")
        elif kind == "page-hung":
            pid = self.web_process()
            if pid:
                os.kill(pid, signal.SIGSTOP)
                start = time.time()
                self.note(f"web process {pid} stopped for {HUNG_FOR} s")

                def go_on():
                    os.kill(pid, signal.SIGCONT)
                    self.hung.append((start, time.time()))
                    self.note(f"web process {pid} goes on")

                threading.Timer(HUNG_FOR, go_on).start()
        elif kind == "sound-restarted":
            down = time.time()
            self.sound.restart()
            self.recordings.append(Recording(self.desktop, self.sound))
            self.sound_down.append((down, time.time()))
            self.note("sound server restarted")
        elif kind == "notifications-restarted":
            self.notifications.restart()
            self.note("notification service restarted")
        elif kind == "tray-restarted":
            self.tray.restart()
            self.note("tray host restarted")
        elif kind in ("hidden", "minimised", "unfocused"):
            self.go_away(kind)
        elif kind == "shown":
            self.host_call("window.show")
            self.desktop.run("xdotool", "windowactivate", "--sync", self.app.window, check=False)
            self.note("console shown and focused")
        elif kind == "warning-abort":
            service = self.notifications.runs[-1]
            os.kill(service["process"].pid, signal.SIGUSR1)
            answer = wait_for(lambda: [r for r in self.notifications.records(service)
                                       if r["call"] in ("pressed", "nothing to press")
                                       and r["at"] >= self.armed_at + event["at"] - 0.5],
                              "the service to choose Abort")[-1]
            if answer["call"] == "pressed":
                self.abort_or_silence(answer["at"], "the warning's Abort")
            else:
                self.note("the warning's Abort: no warning open", answer["at"])
        elif kind == "P":
            at = self.press("p")
            sequence = self.page(RECORD)
            if sequence and sequence.get("paused"):
                self.pause = {"at": at, "left": sequence["remainingSeconds"], "resumed": None}
                self.note(f"P: paused at {sequence['remainingSeconds']} s left", at)
                time.sleep(event["for"])
                self.pause["resumed"] = self.press("p")
                self.note("P: resumed", self.pause["resumed"])
            else:
                self.note("P: nothing to pause", at)
        elif kind in ("Q", "ABORT"):
            at = self.press("q") if kind == "Q" else self.page(ABORT_BUTTON)
            self.last_press = at
            self.abort_or_silence(at, kind)

    def abort_or_silence(self, at, how):
        if self.abort_at is not None or self.silenced_at is not None:
            self.note(f"{how}: after the end", at)
        elif self.schedule["mode"] == "alarm" and at >= self.act_moment():
            self.silenced_at = at
            self.note(f"{how}: alarm silenced", at)
        elif at < self.act_moment():
            self.abort_at = at
            self.note(f"{how}: abort", at)
        else:
            self.note(f"{how}: after the action", at)

    # The timeline the arming press planned.

    def act_moment(self):
        """When the power command runs or the alarm rings: N + 1 s after the press, or, after a
        pause, the seconds left then plus one after the resume."""
        if self.pause and self.pause["resumed"] is not None:
            return self.pause["resumed"] + self.pause["left"] + 1
        if self.pause:
            return float("inf")
        return self.armed_at + self.schedule["seconds"] + 1

    def counting_segments(self):
        """Each stretch of counting as (from, to, moment it leads to)."""
        end = self.abort_at if self.abort_at is not None else float("inf")
        if not self.pause:
            return [(self.armed_at, min(end, self.act_moment()), self.act_moment())]
        before = self.armed_at + self.schedule["seconds"] + 1
        return [(self.armed_at, min(end, self.pause["at"]), before),
                (self.pause["resumed"], min(end, self.act_moment()), self.act_moment())]

    # Playing it.

    def play(self):
        schedule = self.schedule
        self.say(f"seed {schedule['seed']}: {json.dumps(schedule)}")
        become_subreaper()
        self.set_up()
        try:
            keys = ["m"] * MODE_PRESSES[schedule["mode"]] + list(str(schedule["seconds"]))
            self.press(*keys)
            self.armed_at = self.press("Enter")
            self.note(f"armed: {schedule['mode']}, {schedule['seconds']} s")
            threading.Thread(target=self.sample, daemon=True).start()
            if schedule["away"] != "none":
                self.go_away(schedule["away"])
            for event in schedule["events"]:
                time.sleep(max(0.0, self.armed_at + event["at"] - time.time()))
                self.inject(event)
            if schedule["mode"] == "alarm" and self.abort_at is None and self.silenced_at is None:
                time.sleep(max(0.0, self.act_moment() + schedule["silence_after"] - time.time()))
                self.abort_or_silence(self.press("q"), "Q")
            # A press after the end still sounds its switch: the quiet is judged after the last.
            end = max(self.end_moment(), self.last_press)
            time.sleep(max(0.0, end + SETTLE - time.time()))
            self._stop_sampling.set()
            self.judge(end)
        finally:
            self.tear_down()
        return self.violations

    def end_moment(self):
        for moment in (self.abort_at, self.silenced_at):
            if moment is not None:
                return moment
        return self.act_moment()

    # The oracle.

    def violation(self, text):
        self.violations.append(text)
        self.say(f"  VIOLATION: {text}")

    def judge(self, end):
        self.app.assert_running()
        self.judge_command()
        if self.schedule["mode"] == "alarm":
            self.judge_alarm()
        else:
            self.judge_warnings()
        self.judge_nothing_left(end)

    def power_commands(self):
        found = []
        for line in self.desktop.power_commands():
            at, command = line.split(" ", 1)
            found.append((float(at), command))
        return found

    def judge_command(self):
        ran = self.power_commands()
        mode = self.schedule["mode"]
        raced = self.abort_at is not None and self.act_moment() - self.abort_at < ABORT_RACE
        if mode == "alarm" or (self.abort_at is not None and not (raced and ran)):
            if ran:
                self.violation(f"power command ran though none was due: {ran}")
            return
        planned = self.act_moment()
        if len(ran) != 1:
            self.violation(f"{len(ran)} power commands, not one, planned for "
                           f"{planned - self.armed_at:+.2f} s: {ran}")
            return
        at, command = ran[0]
        if command != COMMANDS[mode]:
            self.violation(f"ran {command!r}, not {COMMANDS[mode]!r}")
        if abs(at - planned) > ACTION_WITHIN:
            self.violation(f"power command at {at - self.armed_at:+.2f} s, planned for "
                           f"{planned - self.armed_at:+.2f} s")

    def loud_times(self):
        return sorted(t for recording in self.recordings for t in recording.loud_times())

    def judge_alarm(self):
        if self.abort_at is not None:
            return
        zero, silenced = self.act_moment(), self.silenced_at
        loud = self.loud_times()
        second = zero
        while second + 1 <= silenced:
            excused = any(second < up + SOUND_BACK_WITHIN and second + 1 > down
                          for down, up in self.sound_down)
            if not excused and not any(second <= t < second + 1 for t in loud):
                self.violation(f"alarm silent from {second - self.armed_at:+.2f} s for a "
                               "second")
            second += 1

    def open_warnings(self, at):
        """The warnings on the desktop at that time: shown with Abort, neither closed nor
        answered, on a service still running."""
        count = 0
        for run in self.notifications.runs:
            if run["up"] > at or (run["down"] is not None and run["down"] <= at):
                continue
            gone = {}
            records = self.notifications.records(run)
            for record in records:
                if record["call"] in ("close", "pressed"):
                    gone.setdefault(record["id"], record["at"])
            for record in records:
                if (record["call"] == "notify" and "abort" in record["actions"]
                        and record["at"] <= at < gone.get(record["id"], float("inf"))):
                    count += 1
        return count

    def service_up_since(self, at):
        for run in self.notifications.runs:
            if run["up"] <= at and (run["down"] is None or at < run["down"]):
                return run["up"]
        return None

    def due_by_time(self, at):
        for start, stop, moment in self.counting_segments():
            if start <= at < stop and moment - 31 <= at < moment - 1 - TICK_SLACK:
                return True
        return False

    def judge_warnings(self):
        samples = list(self.samples)
        for i, (at, shown) in enumerate(samples):
            up = self.service_up_since(at)
            if up is None or at - up < WARNING_WITHIN:
                continue
            window = [(t, s) for t, s in samples[:i + 1] if t >= at - WARNING_WITHIN]
            if window[0][0] - at > -WARNING_WITHIN + SAMPLE_EVERY * 1.5:
                continue  # too few samples to say it was due for the whole second
            due = all(not s and self.due_by_time(t) for t, s in window)
            due = due and self.due_by_time(at - WARNING_WITHIN)
            if due and self.open_warnings(at) == 0:
                self.violation(f"no warning at {at - self.armed_at:+.2f} s, out of view and "
                               "due for a second")
                return  # one is enough to tell

    def judge_nothing_left(self, end):
        at = time.time()
        if self.open_warnings(at):
            self.violation(f"{self.open_warnings(at)} warning(s) left on the desktop")
        if self.logind is not None:
            records = [r for run in self.logind.runs for r in self.logind.records(run)]
            held = {r["id"] for r in records if r["call"] == "inhibit"}
            held -= {r["id"] for r in records if r["call"] == "released"}
            if held:
                self.violation(f"inhibitor(s) {sorted(held)} still held")
        late = [t for t in self.loud_times() if t >= end + SETTLE - 1.0]
        if late:
            self.violation(f"sound after the end, at {late[0] - self.armed_at:+.2f} s")
        children = []
        for pid in descendants(self.app.process.pid):
            try:
                with open(f"/proc/{pid}/comm") as comm:
                    name = comm.read().strip()
            except OSError:
                continue
            if not name.startswith(ENGINE_PROCESSES):
                children.append(f"{pid} {name}")
        if children:
            self.violation(f"processes left below the program: {children}")


def run_seed(seed, binary, say=print):
    """Plays one seed; answers its violations (empty when it passed)."""
    return Run(make_schedule(seed), binary, say).play()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--binary", default=os.environ.get("COUNTDECK_BINARY"))
    parser.add_argument("--print-schedule", action="store_true",
                        help="print the seed's schedule and end")
    options = parser.parse_args()
    if options.print_schedule:
        print(json.dumps(make_schedule(options.seed)))
        return 0
    violations = run_seed(options.seed, options.binary)
    print(f"seed {options.seed}: " + ("PASS" if not violations else
                                       f"FAIL ({len(violations)} violation(s))"), flush=True)
    return 1 if violations else 0


if __name__ == "__main__":
    sys.exit(main())
