"""The configure step on checkouts with a part missing: it fails, naming what is missing, instead of
building a program without it."""
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


class IncompleteCheckout(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="countdeck-checkout-")
        self.addCleanup(shutil.rmtree, self.tree, ignore_errors=True)
        # The source tree without what builds leave in it.
        shutil.copytree(ROOT, self.tree, dirs_exist_ok=True, symlinks=True, ignore=self.generated)

    @staticmethod
    def generated(folder, names):
        left_out = {"node_modules"}
        if os.path.realpath(folder) == ROOT:
            left_out |= {".git", "build"}
        if os.path.realpath(folder) == os.path.join(ROOT, "ui"):
            left_out |= {"dist"}
        return [name for name in names if name in left_out]

    def configure(self):
        return subprocess.run(
            ["cmake", "-S", self.tree, "-B", os.path.join(self.tree, "build"), "-G", "Ninja"],
            capture_output=True, text=True, timeout=300)

    def test_each_missing_part_fails_the_configure_step_with_its_name(self):
        cases = [
            ("ui/index.html", "the page is missing (no ui/index.html)"),
            ("src/tray/CMakeLists.txt", "src/tray/CMakeLists.txt is missing"),
            ("icons/window-icon-32.rgba", "icons/window-icon-32.rgba is missing"),
        ]
        for part, message in cases:
            with self.subTest(part=part):
                os.rename(os.path.join(self.tree, part), os.path.join(self.tree, part + ".away"))
                try:
                    result = self.configure()
                finally:
                    os.rename(os.path.join(self.tree, part + ".away"),
                              os.path.join(self.tree, part))
                self.assertNotEqual(result.returncode, 0, result.stdout[-2000:])
                self.assertIn(message, " ".join(result.stderr.split()))

    def test_the_complete_checkout_configures(self):
        result = self.configure()
        self.assertEqual(result.returncode, 0, result.stderr[-2000:])


if __name__ == "__main__":
    unittest.main()
