#!/usr/bin/python3
"""A stand-in tray host: owns org.kde.StatusNotifierWatcher on the session bus, accepts item
registrations and prints one line per registration ("registered <service> <sender> pid <pid>",
the pid of the sender's process, so a test tells its program's item by it). Its
test interface's DropItems forgets every item as a tray host that lost track of them does, telling
each with StatusNotifierItemUnregistered.

Run with Debian's /usr/bin/python3, which has PyGObject.
"""
import sys

from gi.repository import Gio, GLib

WATCHER_NAME = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
INTROSPECTION = """<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
  <interface name="dev.vxt52.countdeck.TestWatcher">
    <method name="DropItems"/>
  </interface>
</node>"""

registered = []


def on_method_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "RegisterStatusNotifierItem":
        (service,) = parameters.unpack()
        registered.append(service)
        invocation.return_value(None)
        connection.emit_signal(None, path, interface, "StatusNotifierItemRegistered",
                               GLib.Variant("(s)", (service,)))
        pid = connection.call_sync(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "GetConnectionUnixProcessID", GLib.Variant("(s)", (sender,)), None,
            Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
        print(f"registered {service} {sender} pid {pid}", flush=True)
    elif method == "RegisterStatusNotifierHost":
        invocation.return_value(None)
    elif method == "DropItems":
        invocation.return_value(None)
        for service in registered:
            connection.emit_signal(None, path, "org.kde.StatusNotifierWatcher",
                                   "StatusNotifierItemUnregistered", GLib.Variant("(s)", (service,)))
            print(f"dropped {service}", flush=True)
        registered.clear()
    else:
        invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)


def on_get_property(connection, sender, path, interface, name):
    if name == "RegisteredStatusNotifierItems":
        return GLib.Variant("as", registered)
    if name == "IsStatusNotifierHostRegistered":
        return GLib.Variant("b", True)
    if name == "ProtocolVersion":
        return GLib.Variant("i", 0)
    return None


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    node = Gio.DBusNodeInfo.new_for_xml(INTROSPECTION)
    for interface in node.interfaces:
        bus.register_object(WATCHER_PATH, interface, on_method_call, on_get_property, None)
    Gio.bus_own_name_on_connection(bus, WATCHER_NAME, Gio.BusNameOwnerFlags.NONE,
                                   lambda *_: print("watcher ready", flush=True),
                                   lambda *_: sys.exit("watcher name lost"))
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
