// The tests' pointer inside GNOME Shell: a virtual pointer device of the shell's own seat, driven
// over the session bus, so a test clicks the top bar, its menus and banners as a person's mouse
// does (xdotool reaches only the X windows on the shell's Xwayland). The session starts at the
// desktop, as a person who has closed the overview the shell opens at login.
/* exported init enable disable */
const { Clutter, Gio, GLib } = imports.gi;
const Main = imports.ui.main;

const NAME = 'dev.vxt52.countdeck.TestPointer';
const PATH = '/dev/vxt52/countdeck/TestPointer';
const INTERFACE = `<node><interface name="${NAME}">
  <method name="MoveTo"><arg type="d" direction="in"/><arg type="d" direction="in"/></method>
  <method name="Click"><arg type="u" direction="in"/></method>
  <method name="DoubleClick"><arg type="u" direction="in"/></method>
</interface></node>`;

class Pointer {
    constructor() {
        const seat = Clutter.get_default_backend().get_default_seat();
        this._device = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
    }

    MoveTo(x, y) {
        this._device.notify_absolute_motion(GLib.get_monotonic_time(), x, y);
    }

    // Buttons as Clutter numbers them: 1 left, 2 middle, 3 right.
    Click(button) {
        this._device.notify_button(GLib.get_monotonic_time(), button, Clutter.ButtonState.PRESSED);
        this._device.notify_button(GLib.get_monotonic_time(), button, Clutter.ButtonState.RELEASED);
    }

    DoubleClick(button) {
        this.Click(button);
        this.Click(button);
    }
}

let exported = null;
let owner = 0;

function init() {}

function enable() {
    if (Main.layoutManager._startingUp)
        Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
    exported = Gio.DBusExportedObject.wrapJSObject(INTERFACE, new Pointer());
    exported.export(Gio.DBus.session, PATH);
    owner = Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE,
        null, null, null);
}

function disable() {
    Gio.bus_unown_name(owner);
    exported.unexport();
    exported = null;
}
