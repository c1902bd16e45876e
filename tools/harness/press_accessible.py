#!/usr/bin/python3
"""Presses a button of the running countdeck as assistive technology does, over AT-SPI: the first
push button whose name is one of the arguments gets its first action (a click in the page).
Prints the name it pressed; exits 1 when no such button is shown yet.

Run with Debian's /usr/bin/python3, which has the AT-SPI bindings (gir1.2-atspi-2.0).
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find(node, names, depth=0):
    if node is None or depth > 60:
        return None
    if node.get_role_name() == "push button" and (node.get_name() or "") in names:
        return node
    for index in range(node.get_child_count()):
        found = find(node.get_child_at_index(index), names, depth + 1)
        if found is not None:
            return found
    return None


def main():
    Atspi.init()
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is None or app.get_name() != "countdeck":
            continue
        button = find(app, sys.argv[1:])
        if button is not None:
            button.get_action_iface().do_action(0)
            print(button.get_name())
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
