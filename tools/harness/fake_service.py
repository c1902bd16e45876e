"""What the fake D-Bus services share: one JSON line per event on standard output (with "at", the
system clock's time of the event in seconds), and serving one object under a well-known name until
stopped."""
import json
import sys
import time

from gi.repository import Gio, GLib


def report(**fields):
    print(json.dumps({**fields, "at": time.time()}), flush=True)


def serve(bus_type, name, path, introspection, on_method_call):
    """Exports the object's interfaces at `path`, owns `name`, reports "ready" and runs."""
    bus = Gio.bus_get_sync(bus_type, None)
    node = Gio.DBusNodeInfo.new_for_xml(introspection)
    for interface in node.interfaces:
        bus.register_object(path, interface, on_method_call, None, None)
    Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.NONE,
                                   lambda *_: report(call="ready"),
                                   lambda *_: sys.exit(f"{name}: name lost"))
    GLib.MainLoop().run()
