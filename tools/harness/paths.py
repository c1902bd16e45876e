"""Where the harness finds things: this folder, the program under test, where artifacts go."""
import os
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.dirname(HERE)  # on the Python path of every process the harness starts
BINARY = os.environ.get("COUNTDECK_BINARY", "")
ARTIFACTS = os.environ.get("COUNTDECK_E2E_ARTIFACTS", tempfile.gettempdir())
SYSTEM_PYTHON = "/usr/bin/python3"  # has PyGObject, which the fake services and probes need
SCREEN = (1920, 1080)


def module_command(name, *args):
    """The command that runs the harness's module `name` (a fake service, a probe) as a program."""
    return [SYSTEM_PYTHON, "-m", f"harness.{name}", *args]
