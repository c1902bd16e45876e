"""The page's engine: its web process runs in the engine's sandbox, and a countdown outlives it."""
import os
import shutil
import signal
import subprocess
import time
import unittest

from harness import (
    Countdeck, DesktopTest, descendants, page_held_still, wait_for, web_processes)

# Where the engine runs bubblewrap from: a fixed path, not a PATH search.
BUBBLEWRAP = "/usr/bin/bwrap"


class Sandbox(DesktopTest):
    def test_web_process_runs_in_namespaces_of_its_own(self):
        app, driver = self.start_countdeck(driven=True)
        self.assertEqual(driver.execute("return document.readyState"), "complete")
        (web,) = wait_for(lambda: web_processes(app), "the web process")
        for namespace in ("pid", "net"):
            self.assertNotEqual(os.readlink(f"/proc/{web}/ns/{namespace}"),
                                os.readlink(f"/proc/self/ns/{namespace}"), namespace)
        self.assertIsNone(app.stderr.find("sandbox cannot start"), app.stderr.text())
        # Through the sandbox, the engine's allocator in the web process is the system's, its script
        # heap is collected after 2 MB of new objects and its fastest tier is off.
        with open(f"/proc/{web}/environ", "rb") as environ:
            settings = environ.read().split(b"\0")
        self.assertIn(b"Malloc=1", settings)
        self.assertIn(b"JSC_largeHeapSize=2097152", settings)
        self.assertIn(b"JSC_useFTLJIT=false", settings)


    def test_a_sandbox_check_that_never_ends_is_given_up_and_the_window_shows(self):
        # The engine takes bubblewrap from its fixed path, so the stand-in goes there, in a mount
        # namespace of the program's own; it never answers. A machine that cannot make one cannot
        # run the engine's sandbox either (the test above), so it fails here too.
        self.assertIsNotNone(shutil.which("unshare"), "no unshare to make a mount namespace with")
        made = subprocess.run(["unshare", "--mount", "true"], capture_output=True, text=True)
        self.assertEqual(made.returncode, 0, f"no mount namespace can be made here: {made.stderr}")
        started = os.path.join(self.desktop.root, "bwrap-started")
        stand_in = os.path.join(self.desktop.root, "bwrap")
        with open(stand_in, "w") as script:
            script.write(f"#!/bin/sh\necho $$ > '{started}'\nexec sleep 1000000\n")
        os.chmod(stand_in, 0o755)
        app = Countdeck(self.desktop, launcher=[
            "unshare", "--mount", "--propagation", "private", "sh", "-c",
            f"mount --bind '{stand_in}' {BUBBLEWRAP} && exec \"$0\""])
        app.wait_for_window()
        app.wait_for_paint()
        # The usual one line, and the stand-in ended by the program (it killed and reaped it).
        said = [line for line in app.stderr.lines if "sandbox cannot start" in line]
        self.assertEqual(said, [f"countdeck: the web engine's sandbox cannot start here "
                                f"({BUBBLEWRAP} did not answer within 2 s); the page runs "
                                "without it"], app.stderr.text())
        with open(started) as pid:
            stand_in_pid = int(pid.read())
        self.assertFalse(os.path.exists(f"/proc/{stand_in_pid}"))
        app.assert_running()


class Drawing(DesktopTest):
    def test_host_loads_no_gl_driver(self):
        # The page is drawn without the GPU, so the host has no use for the GL driver.
        app, driver = self.start_countdeck(driven=True)
        self.assertEqual(driver.execute("return document.readyState"), "complete")
        wait_for(lambda: web_processes(app), "the web process")
        with open(f"/proc/{app.process.pid}/maps") as maps:
            loaded = {line.split()[-1] for line in maps if "/" in line}
        self.assertEqual([path for path in loaded if "/dri/" in path or "libLLVM" in path], [])


def kill_web_process(app):
    (web,) = wait_for(lambda: web_processes(app), "the web process")
    os.kill(web, signal.SIGKILL)
    return web


class EngineRecovery(DesktopTest):
    def test_countdown_survives_its_web_process_and_acts_on_time(self):
        app, driver = self.start_countdeck(driven=True)
        engaged = driver.press_keys("1", "2", "m", "Enter")
        planned = engaged + 13  # 12 seconds, then the tick that acts
        wait_for(lambda: driver.execute("return document.querySelector('.digits').textContent")
                 <= "00:00:09", "the countdown to run for a few seconds")
        kill_web_process(app)
        wait_for(lambda: app.stderr.find(r"page is back"), "the page to be loaded again")
        self.assertTrue(app.stderr.find(r"engine ended .*loading the page again \(1 of 3\)"))
        wait_for(lambda: self.desktop.power_commands(), "the fake systemctl to be called",
                 interval=0.05)
        self.assertAlmostEqual(time.time(), planned, delta=1.0)
        self.assertEqual(self.desktop.power_commands(), ["systemctl poweroff"])
        app.assert_running()

    def test_a_page_held_still_across_the_moment_does_not_delay_the_action(self):
        app, driver = self.start_countdeck(driven=True)
        planned = driver.press_keys("4", "m", "Enter") + 5  # 4 s, then the tick that acts
        wait_for(lambda: driver.execute("return document.querySelector('.digits').textContent")
                 <= "00:00:02", "the countdown to run for a few seconds", interval=0.1)
        with page_held_still(app):
            wait_for(lambda: self.desktop.power_commands(), "the fake systemctl to be called",
                     interval=0.05)
            # The host kept the moment: the page has not run since 2 s before it.
            self.assertLessEqual(time.time(), planned + 1.5)
            time.sleep(max(0.0, planned + 1.5 - time.time()))
        # The page's own request, late, joins the command that ran: none runs a second time.
        wait_for(lambda: "TIMER ELAPSED. EXECUTING..." in self.log(driver), "the page to act")
        time.sleep(2)
        self.assertEqual(self.desktop.power_commands(), ["systemctl poweroff"])
        self.assertNotIn("ERROR: ACTION FAILED.", self.log(driver))
        app.assert_running()

    def log(self, driver):
        """The event log's lines, as one text."""
        return " ".join(driver.execute(
            'return [...document.querySelectorAll(".log-entry")].map((e) => e.textContent)'))

    def test_a_page_that_stops_answering_is_ended_and_the_action_comes_late_by_the_watch_at_most(
            self):
        app, driver = self.start_countdeck(driven=True)
        planned = driver.press_keys("1", "0", "m", "Enter") + 11  # 10 s, then the tick that acts
        # From a moment after the driver's answer the page's script never returns, past the
        # planned moment (the watch ends the engine about 11 s in).
        spins = driver.execute("setTimeout(() => { for (;;) {} }, 200); return Date.now() / 1000")
        spins += 0.2
        wait_for(lambda: app.stderr.find(r"has not answered for 10 s; ending its engine"),
                 "the watch to end the engine", interval=0.05)
        self.assertGreaterEqual(time.time() - spins, 10.0)  # ten seconds of silence, not fewer
        wait_for(lambda: self.desktop.power_commands(), "the fake systemctl to be called",
                 interval=0.05)
        # The host keeps the moment, so the action comes by then at the latest, however the page
        # and its engine fare; the ended engine's page is loaded again after it.
        self.assertGreater(time.time(), planned)
        self.assertLessEqual(time.time(), planned + 10.0 + 1.0)
        self.assertEqual(self.desktop.power_commands(), ["systemctl poweroff"])
        wait_for(lambda: app.stderr.find(r"engine ended \(it stopped answering\); loading the page "
                                         r"again \(1 of 3\)"), "the page loaded again")
        self.assertEqual(self.desktop.power_commands(), ["systemctl poweroff"])
        app.assert_running()

    def test_a_busy_page_that_still_answers_is_left_alone(self):
        app, driver = self.start_countdeck(driven=True)
        # The watch asks only while a countdown holds the machine awake: a 90 s alarm.
        driver.press_keys("9", "0", "Enter")
        wait_for(lambda: "COUNTDOWN COMMENCED" in " ".join(self.event_log(driver)),
                 "the countdown to start")
        # Busy four seconds at a time for longer than the watch's limit, answering in between,
        # as a page on a loaded machine might be.
        until = driver.execute("""const until = Date.now() + 12000;
            const busy = () => {
              const end = Date.now() + 4000;
              while (Date.now() < end) {}
              if (Date.now() < until) setTimeout(busy, 50);
            };
            setTimeout(busy, 200);
            return until / 1000;""")
        wait_for(lambda: driver.execute("return Date.now() / 1000") > until + 4.0,
                 "the busy stretches to end")
        # Every question of the watch was answered within four seconds.
        self.assertIsNone(app.stderr.find(r"has not answered|engine ended"), app.stderr.text())
        self.assertNotIn("page is back", app.stderr.text())
        app.assert_running()

    def test_an_engine_that_keeps_ending_ends_the_program_with_a_reason(self):
        app, _ = self.start_countdeck(driven=True)
        for reload in range(1, 4):
            kill_web_process(app)
            # Each time once the page is back, as with a page that brings its engine down.
            wait_for(lambda: sum("page is back" in line for line in app.stderr.lines) == reload,
                     f"reload {reload}")
        kill_web_process(app)
        self.assertEqual(app.wait_for_exit(), 2)
        self.assertTrue(app.stderr.find(r"engine ended again .* giving up"), app.stderr.text())
        self.assertEqual(self.desktop.power_commands(), [])

    def test_a_new_start_never_takes_up_an_old_sequence(self):
        app, driver = self.start_countdeck(driven=True)
        planned = driver.press_keys("3", "m", "Enter") + 4
        self.processes.stop(driver.process)
        self.processes.stop(app.process)
        app, driver = self.start_countdeck(driven=True)
        self.assertEqual(driver.execute("return document.querySelector('.digits').textContent"),
                         "00:00:00")
        # Past the moment the old sequence would have acted, nothing was started.
        while time.time() < planned + 2:
            self.assertEqual(self.desktop.power_commands(), [])
            time.sleep(0.2)
        app.assert_running()


if __name__ == "__main__":
    unittest.main()
