#!/usr/bin/python3
"""A stand-in desktop portal: owns org.freedesktop.portal.Desktop on the session bus with the
Inhibit interface (and a proxy resolver that answers "no proxy", which the web engine asks for once
a portal is on the bus), and prints one JSON line per call ("inhibit" with its flags and reason,
"close" when the caller withdraws the request). With --refuse it answers each Inhibit as a desktop
that cannot hold off suspend does: the request's handle, then a failed Response on it.

Run with Debian's /usr/bin/python3, which has PyGObject.
"""
import itertools
import sys

from gi.repository import Gio, GLib

from harness.fake_service import report, serve

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTROSPECTION = """<node>
  <interface name="org.freedesktop.portal.Inhibit">
    <method name="Inhibit">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.portal.ProxyResolver">
    <method name="Lookup">
      <arg type="s" direction="in"/><arg type="as" direction="out"/>
    </method>
  </interface>
</node>"""
REQUEST_INTROSPECTION = """<node>
  <interface name="org.freedesktop.portal.Request">
    <method name="Close"/>
  </interface>
</node>"""

requests = {}  # request object path -> its number
numbers = itertools.count(1)


def on_request_call(connection, sender, path, interface, method, parameters, invocation):
    number = requests.pop(path, None)
    if method == "Close" and number is not None:
        report(call="close", id=number)
        invocation.return_value(None)
    else:
        invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)


def on_method_call(connection, sender, path, interface, method, parameters, invocation):
    # The web engine finds its proxy through the portal once one is on the bus: no proxy.
    if method == "Lookup":
        return invocation.return_value(GLib.Variant("(as)", (["direct://"],)))
    if method != "Inhibit":
        return invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)
    window, flags, options = parameters.unpack()
    number = next(numbers)
    token = options.get("handle_token", f"t{number}")
    request = f"{PATH}/request/{sender[1:].replace('.', '_')}/{token}"
    node = Gio.DBusNodeInfo.new_for_xml(REQUEST_INTROSPECTION)
    connection.register_object(request, node.interfaces[0], on_request_call, None, None)
    requests[request] = number
    report(call="inhibit", id=number, window=window, flags=flags, reason=options.get("reason"))
    invocation.return_value(GLib.Variant("(o)", (request,)))
    if REFUSE:
        requests.pop(request)
        connection.emit_signal(sender, request, "org.freedesktop.portal.Request", "Response",
                               GLib.Variant("(ua{sv})", (2, {})))


REFUSE = "--refuse" in sys.argv[1:]


if __name__ == "__main__":
    serve(Gio.BusType.SESSION, NAME, PATH, INTROSPECTION, on_method_call)
