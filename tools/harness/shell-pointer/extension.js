// The tests' pointer inside GNOME Shell: a virtual pointer device of the shell's own seat, driven
// over the session bus, so a test clicks the top bar, its menus and banners as a person's mouse
// does (xdotool reaches only the X windows on the shell's Xwayland). Where to click is found as a
// person finds it, by what is on screen: the words of a menu item, a banner's title, a button,
// and the tray icon in the top bar; the shell's own banners (a warning to root, the missing
// screen lock) share the screen with ours, so no place is guessed from pixels. The session starts
// at the desktop, as a person who has closed the overview the shell opens at login.
/* exported init enable disable */
const { Clutter, Gio, GLib, St } = imports.gi;
const Main = imports.ui.main;

const NAME = 'dev.vxt52.countdeck.TestPointer';
const PATH = '/dev/vxt52/countdeck/TestPointer';
const INTERFACE = `<node><interface name="${NAME}">
  <method name="MoveTo"><arg type="d" direction="in"/><arg type="d" direction="in"/></method>
  <method name="Click"><arg type="u" direction="in"/></method>
  <method name="DoubleClick"><arg type="u" direction="in"/></method>
  <method name="FindText"><arg type="s" direction="in"/><arg type="ad" direction="out"/></method>
  <method name="FindTrayIcon"><arg type="ad" direction="out"/></method>
</interface></node>`;

// An actor's box on screen: x, y, width, height.
function screenBox(actor) {
    const [x, y] = actor.get_transformed_position();
    const [width, height] = actor.get_transformed_size();
    return [x, y, width, height];
}

// The first actor on screen (mapped, so shown with all its parents) that `test` takes.
function findShown(actor, test) {
    if (!actor.mapped)
        return null;
    if (test(actor))
        return actor;
    for (const child of actor.get_children()) {
        const found = findShown(child, test);
        if (found)
            return found;
    }
    return null;
}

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

    // The box of a text on screen that starts with `text`; empty where none is shown. A button's
    // words are a bare text actor, a label's are wrapped in one.
    FindText(text) {
        const found = findShown(global.stage,
            actor => (actor instanceof St.Label || actor instanceof Clutter.Text) &&
                actor.text.startsWith(text));
        return found ? screenBox(found) : [];
    }

    // The box of the one program icon the tray extension shows in the top bar, once shown.
    FindTrayIcon() {
        const icon = Object.entries(Main.panel.statusArea).find(
            ([key, item]) => key.startsWith('appindicator-') && item && item.mapped);
        return icon ? screenBox(icon[1]) : [];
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
