"""The page's engine: its web process runs in the engine's sandbox."""
import os
import unittest

from harness import DesktopTest, descendants, wait_for


def web_processes(app):
    """The engine's web processes below the program, by their recorded parent links."""
    found = []
    for pid in descendants(app.process.pid):
        try:
            with open(f"/proc/{pid}/comm") as comm:
                if comm.read().strip().startswith("WebKitWebProces"):
                    found.append(pid)
        except OSError:
            continue
    return found


class Sandbox(DesktopTest):
    def test_web_process_runs_in_namespaces_of_its_own(self):
        app, driver = self.start_countdeck(driven=True)
        self.assertEqual(driver.execute("return document.readyState"), "complete")
        (web,) = wait_for(lambda: web_processes(app), "the web process")
        for namespace in ("pid", "net"):
            self.assertNotEqual(os.readlink(f"/proc/{web}/ns/{namespace}"),
                                os.readlink(f"/proc/self/ns/{namespace}"), namespace)
        self.assertIsNone(app.stderr.find("sandbox cannot start"), app.stderr.text())


if __name__ == "__main__":
    unittest.main()
