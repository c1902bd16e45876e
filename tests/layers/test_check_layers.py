"""tools/check-layers on small trees: each kind of wrong-way include fails it, the right ones pass."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check-layers"


def check(files):
    """Runs the check on a tree of `files` (path -> text); answers its status and output."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            (pathlib.Path(root) / path).parent.mkdir(parents=True, exist_ok=True)
            (pathlib.Path(root) / path).write_text(text)
        for top in ("src", "tests", "fuzz", "bench"):
            (pathlib.Path(root) / top).mkdir(exist_ok=True)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True,
                              check=False)
        return done.returncode, done.stdout


# Headers every case may include.
HEADERS = {
    "src/support/result.h": "",
    "src/config/config.h": '#include "support/result.h"\n',
    "src/platform/window.h": '#include "support/result.h"\n',
    "src/bridge/page_message.h": "",
    "src/tray/placement.h": '#include "platform/window.h"\n',
    "tests/fakes/window.h": '#include "platform/window.h"\n',
}


class CheckLayers(unittest.TestCase):
    def test_the_right_way_passes(self):
        status, output = check({
            **HEADERS,
            "src/platform/gtk/view.cpp": '#include "config/config.h"\n#include "platform/window.h"\n',
            "src/app/run.cpp": '#include "tray/placement.h"\n#include "bridge/page_message.h"\n',
            "tests/tray/placement_test.cpp": '#include "fakes/window.h"\n#include "tray/placement.h"\n',
        })
        self.assertEqual((status, output), (0, ""))

    def test_each_wrong_way_fails_with_its_file_and_line(self):
        cases = [
            ("src/platform/gtk/view.h", '#include <gtk/gtk.h>\n#include "bridge/page_message.h"\n',
             'src/platform/gtk/view.h:2: platform/gtk includes "bridge/page_message.h"'),
            ("src/tray/handlers.cpp", '#include "config/config.h"\n',
             'src/tray/handlers.cpp:1: tray includes "config/config.h"'),
            ("src/platform/clock.h", '#include "config/config.h"\n',
             'src/platform/clock.h:1: platform includes "config/config.h"'),
            ("src/bridge/command.cpp", '#include "fakes/window.h"\n',
             'src/bridge/command.cpp:1: bridge includes "fakes/window.h"'),
            # One prefix, one folder: a test's file is not reached as if it were the host's.
            ("tests/bridge/x_test.cpp", '#include "support/fake_window.h"\n',
             'includes "support/fake_window.h", which is not src/support/fake_window.h'),
            ("src/audio/player.cpp", "", "src/audio/player.cpp: in no layer"),
            ("src/tray/CMakeLists.txt", "add_subdirectory(../../tests/tray)\n",
             "src/tray/CMakeLists.txt:1: the host's build reaches into tests/"),
        ]
        for path, text, expected in cases:
            with self.subTest(path):
                status, output = check({**HEADERS, path: text})
                self.assertEqual(status, 1, output)
                self.assertIn(expected, output)


if __name__ == "__main__":
    unittest.main()
