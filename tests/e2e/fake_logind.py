#!/usr/bin/python3
"""A stand-in logind: owns org.freedesktop.login1 on the bus it is given as the system bus
(DBUS_SYSTEM_BUS_ADDRESS) and prints one JSON line per call.

--answer WORD is what CanPowerOff, CanReboot and CanSuspend answer ("yes" unless given).
Inhibit hands out the write end of a pipe and reports "released" when the caller closes it, as
logind lets an inhibitor go when its descriptor is closed.

Run with Debian's /usr/bin/python3, which has PyGObject.
"""
import argparse
import json
import os
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.login1"
PATH = "/org/freedesktop/login1"
INTROSPECTION = """<node>
  <interface name="org.freedesktop.login1.Manager">
    <method name="CanPowerOff"><arg type="s" direction="out"/></method>
    <method name="CanReboot"><arg type="s" direction="out"/></method>
    <method name="CanSuspend"><arg type="s" direction="out"/></method>
    <method name="Inhibit">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="h" direction="out"/>
    </method>
  </interface>
</node>"""


def report(**fields):
    print(json.dumps(fields), flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--answer", default="yes")
    options = parser.parse_args()
    watches = []

    def on_method_call(connection, sender, path, interface, method, parameters, invocation):
        if method in ("CanPowerOff", "CanReboot", "CanSuspend"):
            report(call=method)
            invocation.return_value(GLib.Variant("(s)", (options.answer,)))
        elif method == "Inhibit":
            what, who, why, mode = parameters.unpack()
            read_end, write_end = os.pipe()
            fds = Gio.UnixFDList.new()
            index = fds.append(write_end)
            os.close(write_end)
            number = len(watches) + 1
            report(call="inhibit", id=number, what=what, who=who, why=why, mode=mode)

            def on_closed(fd, condition):
                report(call="released", id=number)
                os.close(fd)
                return GLib.SOURCE_REMOVE

            watches.append(GLib.unix_fd_add_full(GLib.PRIORITY_DEFAULT, read_end,
                                                 GLib.IOCondition.HUP, on_closed))
            invocation.return_value_with_unix_fd_list(GLib.Variant("(h)", (index,)), fds)
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    bus = Gio.bus_get_sync(Gio.BusType.SYSTEM, None)
    node = Gio.DBusNodeInfo.new_for_xml(INTROSPECTION)
    bus.register_object(PATH, node.interfaces[0], on_method_call, None, None)
    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE,
                                   lambda *_: report(call="ready"),
                                   lambda *_: sys.exit("logind name lost"))
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
