#!/usr/bin/python3
"""Prints where a program's button is on screen, as assistive technology reads it over AT-SPI:
one JSON list of [x, y, width, height] in screen pixels, one for each showing push button of the
application named by the first argument whose name is the second argument; an empty list while
there is none.

Run with Debian's /usr/bin/python3, which has the AT-SPI bindings (gir1.2-atspi-2.0).
"""
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

LIMIT = 2000  # nodes looked at in one application


def buttons(node, name, out, seen):
    if node is None or seen[0] >= LIMIT:
        return
    seen[0] += 1
    if node.get_role() == Atspi.Role.PUSH_BUTTON and node.get_name() == name and \
            node.get_state_set().contains(Atspi.StateType.SHOWING):
        box = node.get_extents(Atspi.CoordType.SCREEN)
        if box.width > 0 and box.height > 0:
            out.append([box.x, box.y, box.width, box.height])
    for index in range(node.get_child_count()):
        buttons(node.get_child_at_index(index), name, out, seen)


def main():
    application, name = sys.argv[1:3]
    Atspi.init()
    desktop = Atspi.get_desktop(0)
    out = []
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_name() == application:
            buttons(app, name, out, [0])
    print(json.dumps(out))


if __name__ == "__main__":
    main()
