#!/usr/bin/python3
"""A stand-in logind: owns org.freedesktop.login1 on the bus it is given as the system bus
(DBUS_SYSTEM_BUS_ADDRESS) and prints one JSON line per call.

--answer WORD is what CanPowerOff, CanReboot and CanSuspend answer ("yes" unless given), after
--answer-after SECONDS (at once unless given), as a busy logind answers late.
Inhibit hands out the write end of a pipe and reports "released" when the caller closes it, as
logind lets an inhibitor go when its descriptor is closed.

Run with Debian's /usr/bin/python3, which has PyGObject.
"""
import argparse
import os

from gi.repository import Gio, GLib

from harness.fake_service import report, serve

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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--answer", default="yes")
    parser.add_argument("--answer-after", type=float, default=0.0)
    options = parser.parse_args()
    watches = []

    def on_method_call(connection, sender, path, interface, method, parameters, invocation):
        if method in ("CanPowerOff", "CanReboot", "CanSuspend"):
            report(call=method)

            def answer():
                invocation.return_value(GLib.Variant("(s)", (options.answer,)))
                return GLib.SOURCE_REMOVE

            GLib.timeout_add(round(options.answer_after * 1000), answer)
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

    serve(Gio.BusType.SYSTEM, NAME, PATH, INTROSPECTION, on_method_call)


if __name__ == "__main__":
    main()
