"""The real program as a screen reader meets it: its page over AT-SPI on the accessibility bus of
the private desktop (names of keys, lamps and the alarm sound buttons, the display's readout, the
event log as a polite live region, the settings dialog as a modal dialog)."""
import json
import subprocess
import unittest

from harness import WAIT, DesktopTest, module_command, wait_for

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class Accessibility(DesktopTest):
    def setUp(self):
        super().setUp()
        # The desktop normally tells the program there is no accessibility bus.
        self.desktop.env.pop("NO_AT_BRIDGE", None)
        self.processes.start("accessibility bus", [BUS_LAUNCHER, "--launch-immediately"],
                             env=self.desktop.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)

    def tree(self):
        result = subprocess.run(module_command("read_accessibility"),
                                env=self.desktop.env, capture_output=True, text=True,
                                timeout=WAIT, check=True)
        return json.loads(result.stdout)

    def page_tree(self, until):
        """The tree once `until(tree)` holds."""
        return wait_for(lambda: (tree := self.tree()) and until(tree) and tree,
                        "the page over AT-SPI", interval=1.0)

    @staticmethod
    def named(tree, role):
        return [node["name"] for node in tree if node["role"] == role]

    def test_console_keys_lamps_display_and_log(self):
        _, driver = self.start_countdeck(driven=True)
        tree = self.page_tree(lambda t: "Enter" in self.named(t, "push button"))
        buttons = self.named(tree, "push button")
        self.assertEqual(buttons[buttons.index("1"):buttons.index("Enter") + 1],
                         ["1", "2", "3", "4", "5", "6", "7", "8", "9", "Clear", "0", "Enter"])
        self.assertEqual(self.named(tree, "image"), [
            "Not counting down", "Not paused", "No sequence armed", "Not counting down"])
        timer = next(node for node in tree if node["role"] == "timer")
        self.assertEqual(timer["name"], "Display")

        driver.press_keys("1", "3", "0")
        readout = "1 minute, 30 seconds set. Alarm mode. Ready."
        tree = self.page_tree(lambda t: any(readout in node["text"] for node in t))

        log = next(node for node in tree if node["role"] == "log")
        self.assertEqual(log["name"], "Event log")
        self.assertEqual(log["attributes"].get("live"), "polite")

    def test_settings_dialog_is_modal_and_names_the_alarm_sound(self):
        _, driver = self.start_countdeck(driven=True)
        self.page_tree(lambda t: "ENGAGE START" in self.named(t, "push button"))
        driver.click(".sys-bar-btn")
        tree = self.page_tree(lambda t: "Settings and keys" in self.named(t, "dialog"))
        buttons = self.named(tree, "push button")
        self.assertIn("Choose alarm sound", buttons)
        self.assertIn("Reset alarm sound to default", buttons)
        # Behind the dialog the console is out of reach.
        self.assertNotIn("ENGAGE START", buttons)
        self.assertNotIn("Clear", buttons)


if __name__ == "__main__":
    unittest.main()
