#!/usr/bin/python3
"""Prints what assistive technology gets from the running countdeck over AT-SPI: one JSON list of
its nodes in reading order (depth, role, name, description, text, object attributes), or an empty
list while the program has not shown its page to the accessibility bus yet.

Run with Debian's /usr/bin/python3, which has the AT-SPI bindings (gir1.2-atspi-2.0).
"""
import json

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

LIMIT = 600  # nodes; the console has about 150


def text_of(node):
    text = node.get_text_iface()
    return text.get_text(0, text.get_character_count()) if text else ""


def walk(node, depth, out):
    if node is None or len(out) >= LIMIT:
        return
    out.append({
        "depth": depth,
        "role": node.get_role_name(),
        "name": node.get_name() or "",
        "description": node.get_description() or "",
        "text": text_of(node),
        "attributes": dict(node.get_attributes() or {}),
    })
    for index in range(node.get_child_count()):
        walk(node.get_child_at_index(index), depth + 1, out)


def main():
    Atspi.init()
    desktop = Atspi.get_desktop(0)
    out = []
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_name() == "countdeck":
            walk(app, 0, out)
    print(json.dumps(out))


if __name__ == "__main__":
    main()
