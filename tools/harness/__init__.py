"""The tests' harness: the real countdeck binary on a private desktop (`session`: Xvfb +
xcompmgr, a private D-Bus session bus, temporary user folders, fake power commands first on PATH),
watched from outside with xdotool (`program`) and from inside the page with WebKit's WebDriver
(`webdriver`), on the private desktop (`desktop`) that each `DesktopTest` (`desktop_test`) starts;
beside them the fake desktop services and the accessibility probes, each run as a module of its
own (`module_command`). This file is the harness's one face: it names what the others offer.

The end-to-end tests, the sound and README tests, `scripts/bench` and `tools/look` use it, with
this folder's parent (`tools`) on the Python path.

Every process is started here and stopped by the PID recorded when it started; every wait polls a
condition with a generous deadline (the machine is shared and slow at times).
"""
# The harness's one face: everything a test, a tool or the benchmark takes, from the module that
# does that job.
from harness.desktop import Desktop  # noqa: F401
from harness.desktop_test import DesktopTest  # noqa: F401
from harness.paths import (  # noqa: F401
    ARTIFACTS, BINARY, HERE, SCREEN, SYSTEM_PYTHON, TOOLS, module_command)
from harness.program import (  # noqa: F401
    Countdeck, LineReader, free_port, page_held_still, process_names, web_processes,
    window_geometry)
from harness.session import (  # noqa: F401
    TRAY_ITEM_INTERFACE, TRAY_ITEM_PATH, WAIT, DesktopSession, Processes, become_subreaper,
    descendants, gone, log_lines, process_tree, tray_item_name, wait_for)
from harness.session import WINDOW_TITLE as TITLE  # noqa: F401
from harness.webdriver import WebDriver  # noqa: F401
