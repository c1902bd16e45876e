// StatusNotifierItem over GDBus. Registration with the watcher runs as small steps, each a
// callback; it runs again whenever a watcher appears on the bus.
#include "platform/gtk/status_notifier.h"

#include <gdk/gdk.h>
#include <gio/gio.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config.h"
#include "platform/gtk/bus_subscription.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/icon_pixels.h"
#include "platform/gtk/icon_rect.h"
#include "platform/gtk/monitor_area.h"

namespace countdeck::platform::gtk {
namespace {

// Service names.
constexpr char kWatcherService[] = "org.kde.StatusNotifierWatcher";
// Interfaces.
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kWatcherInterface[] = "org.kde.StatusNotifierWatcher";
constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
// Object paths.
constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
constexpr char kMenuPath[] = "/MenuBar";
// Methods.
constexpr char kRegisterItem[] = "RegisterStatusNotifierItem";
constexpr char kActivate[] = "Activate";
constexpr char kContextMenu[] = "ContextMenu";
constexpr char kSecondaryActivate[] = "SecondaryActivate";
constexpr char kScroll[] = "Scroll";
// A tray host that knows the click's time hands it over as a startup notification id (one with
// "_TIME" in it) just before Activate, SecondaryActivate or a menu item's event.
constexpr char kProvideActivationToken[] = "ProvideXdgActivationToken";
// Properties.
constexpr char kHostRegisteredProperty[] = "IsStatusNotifierHostRegistered";
// Signals.
constexpr char kHostRegistered[] = "StatusNotifierHostRegistered";
constexpr char kHostUnregistered[] = "StatusNotifierHostUnregistered";
constexpr char kItemUnregistered[] = "StatusNotifierItemUnregistered";

// A tray host that drops the item while the program runs is asked again, sooner at first; one
// that keeps dropping it is asked at most once a minute.
constexpr std::chrono::seconds kFirstRegisterAgain{1};
constexpr std::chrono::seconds kLongestRegisterAgain{60};

constexpr char kMenuItemIdKey[] = "countdeck-menu-id";

// The clicks a tray host passes on, each with the point (x, y); Scroll is taken and ignored.
constexpr const char* kPointMethods[] = {kContextMenu, kActivate, kSecondaryActivate};
constexpr char kSignals[] = R"xml(<signal name="NewIcon"/><signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>)xml";

GVariant* NoPixmaps() {
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
}

// The tray reports a point, not the icon's extent: the rectangle comes from that point and the
// work area of the monitor under it.
TrayRect IconRectOnScreen(std::int32_t x, std::int32_t y) {
  const PhysicalPosition point{x, y};
  if (GdkDisplay* display = gdk_display_get_default()) {
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      GdkMonitor* monitor = gdk_display_get_monitor(display, i);
      const ScreenArea area = MonitorArea(monitor);
      if (x >= area.x && y >= area.y && x - area.x < static_cast<std::int64_t>(area.width) &&
          y - area.y < static_cast<std::int64_t>(area.height)) {
        return IconRectAt(point, area, WorkArea(monitor));
      }
    }
  }
  return {point, PhysicalSize{}};
}

// The panel's strip under the pointer, or none while the pointer is over the work area (or the
// display cannot tell where it is).
std::optional<TrayRect> PanelRectUnderPointer() {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr)
    return std::nullopt;
  int x = 0;
  int y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  if (monitor == nullptr)
    return std::nullopt;
  const int scale = gdk_monitor_get_scale_factor(monitor);
  const TrayRect rect =
      IconRectAt(PhysicalPosition{x * scale, y * scale}, MonitorArea(monitor), WorkArea(monitor));
  if (std::get<PhysicalSize>(rect.size).height == 0)
    return std::nullopt;  // not in a panel
  return rect;
}

TrayEvent ClickAt(MouseButton button, ButtonState state, std::int32_t x, std::int32_t y) {
  return {TrayEvent::Kind::kClick, button, state, IconRectOnScreen(x, y)};
}

GVariant* IconPixmap(const WindowIcon& icon) {
  const std::vector<std::uint8_t> argb = ArgbPixels(icon.rgba);
  GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
  GVariantBuilder pixmaps;
  g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
  g_variant_builder_add(&pixmaps, "(ii@ay)", icon.width, icon.height, bytes);
  return g_variant_builder_end(&pixmaps);
}

GVariant* Text(const char* text) {
  return g_variant_new_string(text);
}

// The item's properties as a tray host reads them: name, D-Bus type and value. The item's
// introspection data is made from this table, so the two always agree.
struct ItemProperty {
  const char* name;
  const char* type;
  GVariant* (*value)(const WindowIcon& icon);
};

constexpr ItemProperty kItemProperties[] = {
    {"Category", "s", [](const WindowIcon&) { return Text("ApplicationStatus"); }},
    {"Id", "s", [](const WindowIcon&) { return Text(std::string(kProductName).c_str()); }},
    {"Title", "s", [](const WindowIcon&) { return Text(""); }},
    {"Status", "s", [](const WindowIcon&) { return Text("Active"); }},
    {"WindowId", "i", [](const WindowIcon&) { return g_variant_new_int32(0); }},
    {"IconName", "s", [](const WindowIcon&) { return Text(""); }},
    {"IconPixmap", "a(iiay)", IconPixmap},
    {"OverlayIconName", "s", [](const WindowIcon&) { return Text(""); }},
    {"AttentionIconName", "s", [](const WindowIcon&) { return Text(""); }},
    // No tooltip: every part empty.
    {"ToolTip", "(sa(iiay)ss)",
     [](const WindowIcon&) { return g_variant_new("(s@a(iiay)ss)", "", NoPixmaps(), "", ""); }},
    {"ItemIsMenu", "b", [](const WindowIcon&) { return g_variant_new_boolean(FALSE); }},
    {"Menu", "o", [](const WindowIcon&) { return g_variant_new_object_path(kMenuPath); }},
};

std::string ItemIntrospection() {
  std::string xml = std::string("<node><interface name=\"") + kItemInterface + "\">";
  for (const ItemProperty& property : kItemProperties) {
    xml.append("<property name=\"").append(property.name).append("\" type=\"");
    xml.append(property.type).append("\" access=\"read\"/>");
  }
  for (const char* method : kPointMethods) {
    xml.append("<method name=\"").append(method).append("\">");
    xml.append(R"(<arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/>)");
    xml.append("</method>");
  }
  xml.append("<method name=\"").append(kProvideActivationToken).append("\">");
  xml.append(R"(<arg name="token" type="s" direction="in"/></method>)");
  xml.append("<method name=\"").append(kScroll).append("\">");
  xml.append(R"(<arg name="delta" type="i" direction="in"/>)");
  xml.append(R"(<arg name="orientation" type="s" direction="in"/></method>)");
  return xml.append(kSignals).append("</interface></node>");
}

class StatusNotifier : public TrayIcon {
 public:
  StatusNotifier(GDBusConnection* bus, const WindowIcon& icon, TrayHandlers handlers)
      : bus_(AddRef(bus)),
        icon_(icon),
        handlers_(std::move(handlers)),
        bus_name_(std::string(kItemInterface) + "-" + std::to_string(getpid()) + "-1") {}

  ~StatusNotifier() override {
    if (watch_id_ != 0)
      g_bus_unwatch_name(watch_id_);
    host_signals_.End();
    if (owner_id_ != 0)
      g_bus_unown_name(owner_id_);
    if (object_id_ != 0)
      g_dbus_connection_unregister_object(bus_.get(), object_id_);
    g_cancellable_cancel(cancellable_.get());
    // The icon leaves the tray now, not when the process is gone.
    g_dbus_connection_flush_sync(bus_.get(), nullptr, nullptr);
  }

  bool IsHosted() const override { return registered_ && host_present_; }

  Status Start(const std::vector<MenuItem>& menu) {
    // 1. Export the item and its menu.
    g_autoptr(GError) error = nullptr;
    g_autoptr(GDBusNodeInfo) node =
        g_dbus_node_info_new_for_xml(ItemIntrospection().c_str(), &error);
    if (node == nullptr)
      return std::unexpected(std::string("tray item: ") + error->message);
    static const GDBusInterfaceVTable vtable{OnMethodCall, OnGetProperty, nullptr, {}};
    object_id_ = g_dbus_connection_register_object(bus_.get(), kItemPath, node->interfaces[0],
                                                   &vtable, this, nullptr, &error);
    if (object_id_ == 0)
      return std::unexpected(std::string("tray item: ") + error->message);
    if (auto status = ExportMenu(menu); !status)
      return status;

    // 2. Take the item's bus name, then 3. find the watcher (now, and whenever one appears).
    owner_id_ =
        g_bus_own_name_on_connection(bus_.get(), bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                     OnNameAcquired, nullptr, this, nullptr);
    host_signals_ = BusSubscription(bus_.get(), nullptr, kWatcherInterface, nullptr, kWatcherPath,
                                    OnWatcherSignal, this);
    return {};
  }

 private:
  Status ExportMenu(const std::vector<MenuItem>& menu) {
    menu_server_ = AdoptRef(dbusmenu_server_new(kMenuPath));
    auto root = AdoptRef(dbusmenu_menuitem_new());
    if (!menu_server_ || !root)
      return std::unexpected("tray menu could not be created");
    for (const MenuItem& item : menu) {
      auto entry = AdoptRef(dbusmenu_menuitem_new());
      if (!entry)
        return std::unexpected("tray menu item " + item.id + " could not be created");
      dbusmenu_menuitem_property_set(entry.get(), DBUSMENU_MENUITEM_PROP_LABEL, item.label.c_str());
      dbusmenu_menuitem_property_set_bool(entry.get(), DBUSMENU_MENUITEM_PROP_ENABLED, TRUE);
      dbusmenu_menuitem_property_set_bool(entry.get(), DBUSMENU_MENUITEM_PROP_VISIBLE, TRUE);
      g_object_set_data_full(G_OBJECT(entry.get()), kMenuItemIdKey, g_strdup(item.id.c_str()),
                             g_free);
      menu_connections_.emplace_back(entry.get(), DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                                     G_CALLBACK(OnMenuItemActivated), this);
      dbusmenu_menuitem_child_append(root.get(), entry.get());
    }
    // The menu opening is the one hint some tray hosts give of the icon's place.
    menu_connections_.emplace_back(root.get(), DBUSMENU_MENUITEM_SIGNAL_ABOUT_TO_SHOW,
                                   G_CALLBACK(OnMenuAboutToShow), this);
    menu_connections_.emplace_back(root.get(), DBUSMENU_MENUITEM_SIGNAL_EVENT,
                                   G_CALLBACK(OnMenuEvent), this);
    dbusmenu_server_set_root(menu_server_.get(), root.get());
    return {};
  }

  // The pointer is on the icon as the menu opens. Where the windowing system does not follow the
  // pointer over the panel (an X server under a Wayland compositor), it tells where the pointer
  // last was over one of its own windows: only a point in a panel's strip, outside the work area,
  // is taken as the icon's.
  void LearnIconPlaceFromPointer() {
    if (const auto rect = PanelRectUnderPointer(); rect && handlers_.on_event)
      handlers_.on_event({TrayEvent::Kind::kClick, MouseButton::kRight, ButtonState::kUp, *rect});
  }

  static gboolean OnMenuAboutToShow(DbusmenuMenuitem*, gpointer self) {
    static_cast<StatusNotifier*>(self)->LearnIconPlaceFromPointer();
    return FALSE;
  }

  static gboolean OnMenuEvent(DbusmenuMenuitem*, const char* name, GVariant*, guint,
                              gpointer self) {
    if (g_strcmp0(name, DBUSMENU_MENUITEM_EVENT_OPENED) == 0)
      static_cast<StatusNotifier*>(self)->LearnIconPlaceFromPointer();
    return FALSE;
  }

  // Runs `event` with the tray host's activation token (if one came) handed to the window, and
  // takes the token back after: it belongs to this one event.
  template <typename Event>
  void WithActivationToken(Event&& event) {
    std::string token = std::exchange(activation_token_, {});
    if (!token.empty() && handlers_.on_activation_token)
      handlers_.on_activation_token(token);
    event();
    if (!token.empty() && handlers_.on_activation_token)
      handlers_.on_activation_token({});
  }

  static void OnMenuItemActivated(DbusmenuMenuitem* item, guint, gpointer self) {
    const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kMenuItemIdKey));
    auto* notifier = static_cast<StatusNotifier*>(self);
    if (id != nullptr && notifier->handlers_.on_menu)
      notifier->WithActivationToken([&] { notifier->handlers_.on_menu(id); });
  }

  static void OnNameAcquired(GDBusConnection*, const char*, gpointer self) {
    auto* notifier = static_cast<StatusNotifier*>(self);
    if (notifier->watch_id_ != 0)
      return;
    notifier->watch_id_ = g_bus_watch_name_on_connection(
        notifier->bus_.get(), kWatcherService, G_BUS_NAME_WATCHER_FLAGS_NONE, OnWatcherAppeared,
        OnWatcherVanished, notifier, nullptr);
  }

  // 4. Register with the watcher that appeared.
  static void OnWatcherAppeared(GDBusConnection*, const char*, const char*, gpointer self) {
    auto* notifier = static_cast<StatusNotifier*>(self);
    notifier->register_again_.Cancel();
    notifier->register_again_delay_ = kFirstRegisterAgain;
    notifier->Register();
  }

  // The item is named by the connection's own name, not the well-known one it also owns: GNOME's
  // tray extension watches a well-known name, and when that watch first reports after it has read
  // the item's properties it forgets them and fumbles reading them again, so the icon shows a
  // placeholder, then no menu or nothing at all. A connection's name it has no reason to watch.
  void Register() {
    const char* item = g_dbus_connection_get_unique_name(bus_.get());
    g_dbus_connection_call(bus_.get(), kWatcherService, kWatcherPath, kWatcherInterface,
                           kRegisterItem, g_variant_new("(s)", item), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(), OnRegistered, this);
  }

  // GNOME's tray extension, for one, drops an item whose properties it misread while the
  // desktop was busy, and says so; without a new registration the icon stays gone.
  void RegisterAgainLater() {
    registered_ = false;
    if (register_again_.Pending())
      return;
    register_again_ = Timeout(register_again_delay_, OnRegisterAgain, this);
    register_again_delay_ =
        std::min<std::chrono::milliseconds>(register_again_delay_ * 2, kLongestRegisterAgain);
  }

  static gboolean OnRegisterAgain(gpointer self) {
    auto* notifier = static_cast<StatusNotifier*>(self);
    notifier->register_again_.Fired();
    notifier->Register();
    return G_SOURCE_REMOVE;
  }

  // Watchers name an item by the name it registered with, some with its object path after a
  // slash or an at sign.
  bool NamesThisItem(GVariant* parameters) const {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(s)")))
      return false;
    const char* item = nullptr;
    g_variant_get(parameters, "(&s)", &item);
    std::string_view name(item);
    const std::string_view own = g_dbus_connection_get_unique_name(bus_.get());
    if (!name.starts_with(own))
      return false;
    name.remove_prefix(own.size());
    return name.empty() || name == kItemPath || name == std::string("@") + kItemPath;
  }

  static void OnWatcherVanished(GDBusConnection*, const char*, gpointer self) {
    auto* notifier = static_cast<StatusNotifier*>(self);
    notifier->registered_ = false;
    notifier->host_present_ = false;
  }

  // 5. Registered: ask whether a host shows items.
  static void OnRegistered(GObject* bus, GAsyncResult* result, gpointer self) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply =
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (reply == nullptr)
      return RegistrationFailed(error, self);
    auto* notifier = static_cast<StatusNotifier*>(self);
    notifier->registered_ = true;
    g_dbus_connection_call(
        notifier->bus_.get(), kWatcherService, kWatcherPath, kPropertiesInterface, "Get",
        g_variant_new("(ss)", kWatcherInterface, kHostRegisteredProperty), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, -1, notifier->cancellable_.get(), OnHostQueried, notifier);
  }

  // 6. A watcher that cannot tell is taken to have a host.
  static void OnHostQueried(GObject* bus, GAsyncResult* result, gpointer self) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply =
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
      return;
    auto* notifier = static_cast<StatusNotifier*>(self);
    notifier->host_present_ = true;
    if (reply == nullptr)
      return;
    g_autoptr(GVariant) boxed = nullptr;
    g_variant_get(reply, "(v)", &boxed);
    if (g_variant_is_of_type(boxed, G_VARIANT_TYPE_BOOLEAN)) {
      notifier->host_present_ = g_variant_get_boolean(boxed) != FALSE;
    }
  }

  static void RegistrationFailed(GError* error, gpointer self) {
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
      return;
    static_cast<StatusNotifier*>(self)->registered_ = false;
    std::fprintf(stderr, "countdeck: the tray did not take the icon: %s\n", error->message);
  }

  static void OnWatcherSignal(GDBusConnection*, const char*, const char*, const char*,
                              const char* signal, GVariant* parameters, gpointer self) {
    auto* notifier = static_cast<StatusNotifier*>(self);
    if (g_strcmp0(signal, kHostRegistered) == 0)
      notifier->host_present_ = true;
    if (g_strcmp0(signal, kHostUnregistered) == 0)
      notifier->host_present_ = false;
    if (g_strcmp0(signal, kItemUnregistered) == 0 && notifier->NamesThisItem(parameters))
      notifier->RegisterAgainLater();
  }

  static void OnMethodCall(GDBusConnection*, const char*, const char*, const char*,
                           const char* method, GVariant* parameters,
                           GDBusMethodInvocation* invocation, gpointer self) {
    auto* notifier = static_cast<StatusNotifier*>(self);
    if (g_strcmp0(method, kScroll) == 0) {
      g_dbus_method_invocation_return_value(invocation, nullptr);
      return;
    }
    if (g_strcmp0(method, kProvideActivationToken) == 0 &&
        g_variant_is_of_type(parameters, G_VARIANT_TYPE("(s)"))) {
      const char* token = nullptr;
      g_variant_get(parameters, "(&s)", &token);
      notifier->activation_token_ = token;
      g_dbus_method_invocation_return_value(invocation, nullptr);
      return;
    }
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ii)"))) {
      g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                            "%s takes (ii)", method);
      return;
    }
    gint32 x = 0;
    gint32 y = 0;
    g_variant_get(parameters, "(ii)", &x, &y);
    // Answer first: the handlers may hide or show the window, and the tray waits for us.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (!notifier->handlers_.on_event)
      return;
    MouseButton button = MouseButton::kLeft;
    if (g_strcmp0(method, kContextMenu) == 0) {
      // The tray host opens the exported menu itself; the click only records the point.
      button = MouseButton::kRight;
    } else if (g_strcmp0(method, kSecondaryActivate) == 0) {
      button = MouseButton::kMiddle;
    }
    notifier->WithActivationToken(
        [&] { notifier->handlers_.on_event(ClickAt(button, ButtonState::kUp, x, y)); });
  }

  static GVariant* OnGetProperty(GDBusConnection*, const char*, const char*, const char*,
                                 const char* property, GError** error, gpointer self) {
    const auto* notifier = static_cast<const StatusNotifier*>(self);
    for (const ItemProperty& item : kItemProperties) {
      if (g_strcmp0(item.name, property) == 0)
        return item.value(notifier->icon_);
    }
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return nullptr;
  }

  GObjectPtr<GDBusConnection> bus_;
  WindowIcon icon_;
  TrayHandlers handlers_;
  std::string bus_name_;
  std::string activation_token_;  // from the tray host, for its next event only
  GObjectPtr<GCancellable> cancellable_ = AdoptRef(g_cancellable_new());
  GObjectPtr<DbusmenuServer> menu_server_;
  // The menu items may outlive the server by a moment; their handlers call into this object.
  std::vector<SignalConnection> menu_connections_;
  guint object_id_ = 0;
  guint owner_id_ = 0;
  guint watch_id_ = 0;
  BusSubscription host_signals_;
  Timeout register_again_;
  std::chrono::milliseconds register_again_delay_ = kFirstRegisterAgain;
  bool registered_ = false;
  bool host_present_ = false;
};

// No session bus: nothing shows the icon.
class NoTray : public TrayIcon {
 public:
  bool IsHosted() const override { return false; }
};

}  // namespace

Result<std::unique_ptr<TrayIcon>> CreateStatusNotifier(const WindowIcon& icon,
                                                       const std::vector<MenuItem>& menu,
                                                       TrayHandlers handlers) {
  if (!icon.IsComplete()) {
    return std::unexpected("the configuration has no application icon for the tray");
  }
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    std::fprintf(stderr, "countdeck: no D-Bus session bus (%s); starting without a tray icon\n",
                 error->message);
    return std::make_unique<NoTray>();
  }
  auto notifier = std::make_unique<StatusNotifier>(bus, icon, std::move(handlers));
  if (auto status = notifier->Start(menu); !status)
    return std::unexpected(status.error());
  return notifier;
}

}  // namespace countdeck::platform::gtk
