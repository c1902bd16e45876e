#!/usr/bin/python3
"""A stand-in notification service: owns org.freedesktop.Notifications on the session bus and
prints one JSON line per call ("notify" with what it was asked to show, "close" with the id).

With --abort it plays the user: a moment after a notification arrives it invokes its "abort"
action and then closes it, as a desktop does when an action button is pressed. With
--abort-from=N it does so only from the Nth Notify call on. A Notify that names a notification to
replace replaces it in place, keeping its id. With --click it clicks the
notification itself instead, as a daemon that draws no buttons takes a click: it invokes the
"default" action and leaves the notification on screen. On SIGUSR1 it chooses Abort on the
latest notification that offers it and is still open ("pressed", or "nothing to press").

Run with Debian's /usr/bin/python3, which has PyGObject.
"""
import signal
import sys

from gi.repository import Gio, GLib

from harness.fake_service import report, serve

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
INTROSPECTION = """<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>"""
# Reasons of NotificationClosed.
DISMISSED_BY_USER = 2
CLOSED_BY_CALL = 3

ABORT_FROM = "--abort-from="
clicks = "--click" in sys.argv
abort_from = next((int(arg[len(ABORT_FROM):]) for arg in sys.argv if arg.startswith(ABORT_FROM)),
                  1 if "--abort" in sys.argv or clicks else None)
last_id = 0
notified = 0  # Notify calls so far, a replacing one too
# Notifications that offer Abort and are still open, by id.
open_with_abort = set()


def emit(connection, signal, signature, values):
    connection.emit_signal(None, PATH, NAME, signal, GLib.Variant(signature, values))


def on_method_call(connection, sender, path, interface, method, parameters, invocation):
    global last_id, notified
    if method == "Notify":
        app, replaces, icon, summary, body, actions, hints, expire = parameters.unpack()
        # A notification named in `replaces` is replaced in place, keeping its id.
        if replaces == 0:
            last_id += 1
        number = replaces or last_id
        notified += 1
        image = hints.get("image-data")
        report(call="notify", id=number, replaces=replaces, app=app, icon=icon, summary=summary, body=body,
               actions=actions, urgency=hints.get("urgency"), expire=expire,
               image=list(image[:3]) + [len(image[6])] if image else None)
        invocation.return_value(GLib.Variant("(u)", (number,)))
        if "abort" in actions:
            open_with_abort.add(number)
        if abort_from is not None and notified >= abort_from:
            def press():
                if clicks:
                    emit(connection, "ActionInvoked", "(us)", (number, "default"))
                    report(call="clicked", id=number, action="default")
                    return GLib.SOURCE_REMOVE
                open_with_abort.discard(number)
                emit(connection, "ActionInvoked", "(us)", (number, "abort"))
                emit(connection, "NotificationClosed", "(uu)", (number, DISMISSED_BY_USER))
                report(call="pressed", id=number, action="abort")
                return GLib.SOURCE_REMOVE
            GLib.timeout_add(300, press)
    elif method == "CloseNotification":
        (number,) = parameters.unpack()
        open_with_abort.discard(number)
        report(call="close", id=number)
        invocation.return_value(None)
        emit(connection, "NotificationClosed", "(uu)", (number, CLOSED_BY_CALL))
    elif method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("fake", "countdeck tests", "1", "1.2")))
    else:
        invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)


def press_latest_abort():
    """The person chooses Abort on the latest open warning, as the desktop passes it on."""
    if not open_with_abort:
        report(call="nothing to press")
        return GLib.SOURCE_CONTINUE
    number = max(open_with_abort)
    open_with_abort.discard(number)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    emit(bus, "ActionInvoked", "(us)", (number, "abort"))
    emit(bus, "NotificationClosed", "(uu)", (number, DISMISSED_BY_USER))
    report(call="pressed", id=number, action="abort")
    return GLib.SOURCE_CONTINUE


def main():
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, press_latest_abort)
    serve(Gio.BusType.SESSION, NAME, PATH, INTROSPECTION, on_method_call)


if __name__ == "__main__":
    main()
