// One notification at a time: Notify, then wait for its ActionInvoked or NotificationClosed
// signal, or close it when the program takes the warning back. A service that is replaced on the
// bus (restarted, or a new desktop shell) is given the warning that is showing again.
#include "platform/gtk/desktop_notifications.h"

#include <gio/gio.h>

#include <memory>
#include <string_view>
#include <utility>

#include "platform/gtk/bus_name_watch.h"
#include "platform/gtk/bus_subscription.h"
#include "platform/gtk/gobject_ptr.h"

namespace countdeck::platform::gtk {
namespace {

// Service names.
constexpr char kNotificationsService[] = "org.freedesktop.Notifications";
// Interfaces.
constexpr char kNotificationsInterface[] = "org.freedesktop.Notifications";
// Object paths.
constexpr char kNotificationsPath[] = "/org/freedesktop/Notifications";
// Methods.
constexpr char kNotify[] = "Notify";
constexpr char kCloseNotification[] = "CloseNotification";
constexpr char kGetServerInformation[] = "GetServerInformation";
// Signals.
constexpr char kActionInvoked[] = "ActionInvoked";
constexpr char kNotificationClosed[] = "NotificationClosed";

// The action key of the notification's one button.
constexpr char kAbortAction[] = "abort";
constexpr char kAbortLabel[] = "Abort";
// A click on the notification itself. Daemons that draw no buttons give a click to this action or
// to none: a person who clicks a shutdown warning means "stop", so it aborts as the button does.
constexpr char kDefaultAction[] = "default";
// The machine is about to go down, or stayed up against the plan: shown as critical, so it stays
// until taken back or dismissed.
constexpr guchar kCriticalUrgency = 2;
constexpr gint32 kNeverExpires = 0;

class DesktopNotifications : public DesktopWarnings {
 public:
  DesktopNotifications(const WindowIcon& icon, std::string app_name, std::string icon_name)
      : icon_(icon), app_name_(std::move(app_name)), icon_name_(std::move(icon_name)) {}

  ~DesktopNotifications() override {
    g_cancellable_cancel(cancellable_.get());
    owner_watch_.End();
    signals_.End();
    Withdraw();
    // The program ends right after this: a close only queued would go with it, and the warning
    // of a power action that will not come would stay on the desktop.
    if (bus_)
      g_dbus_connection_flush_sync(bus_.get(), nullptr, nullptr);
  }

  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

  void Show(const PowerWarning& warning, WarningEnded ended) override {
    Withdraw();
    if (auto connected = Connect(); !connected) {
      ended(std::unexpected(connected.error()));
      return;
    }
    shown_ = Shown{++serial_, 0, std::move(ended), warning};
    AskDaemonThenNotify(warning);
  }

  void ShowFailure(const PowerWarning& failure) override {
    if (auto connected = Connect(); !connected)
      return;  // nobody to tell; the page has logged the failure
    // The body carries what the command wrote, and a server may read markup in a body.
    PowerWarning told = failure;
    g_autofree char* body = g_markup_escape_text(failure.body.c_str(), -1);
    told.body = body;
    g_dbus_connection_call(bus_.get(), kNotificationsService, kNotificationsPath,
                           kNotificationsInterface, kNotify, NotifyArguments(told, false),
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
                           nullptr);
  }

  void Withdraw() override {
    if (!shown_.ended)
      return;
    // A notification still on its way is closed when its id arrives (OnNotified).
    if (shown_.id != 0)
      Close(shown_.id);
    End(WarningEnd::kWithdrawn);
  }

 private:
  struct Shown {
    unsigned serial = 0;
    guint32 id = 0;  // 0 until the service answered Notify
    WarningEnded ended;
    PowerWarning warning;  // given again to a service that takes the name over
  };
  // Names the warning a Notify call was made for, as the call's user data.
  struct Call {
    DesktopNotifications* self;
    unsigned serial;
  };
  // A warning waiting for the daemon's name before it is shown.
  struct Pending {
    DesktopNotifications* self;
    unsigned serial;
    PowerWarning warning;
  };

  // The body tells which click aborts, and that depends on the daemon: it is asked who it is
  // first, at each warning, since another daemon may have taken the service since the last.
  void AskDaemonThenNotify(const PowerWarning& warning) {
    g_dbus_connection_call(bus_.get(), kNotificationsService, kNotificationsPath,
                           kNotificationsInterface, kGetServerInformation, nullptr,
                           G_VARIANT_TYPE("(ssss)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(),
                           OnDaemonKnown, new Pending{this, serial_, warning});
  }

  static void OnDaemonKnown(GObject* bus, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply =
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
      return;  // the notifier is gone
    DesktopNotifications* self = pending->self;
    if (!self->shown_.ended || self->shown_.serial != pending->serial)
      return;  // taken back meanwhile
    // A daemon that does not say who it is still gets the warning, with the common hint.
    const char* daemon = "";
    if (reply != nullptr)
      g_variant_get(reply, "(&s&s&s&s)", &daemon, nullptr, nullptr, nullptr);
    PowerWarning warning = std::move(pending->warning);
    warning.body.append(" ").append(AbortHint(daemon));
    g_dbus_connection_call(self->bus_.get(), kNotificationsService, kNotificationsPath,
                           kNotificationsInterface, kNotify, self->NotifyArguments(warning, true),
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
                           self->cancellable_.get(), OnNotified, new Call{self, pending->serial});
  }

  // dunst, as shipped, closes a notification on a left click without its action, and gives the
  // action to the middle button.
  static std::string_view AbortHint(std::string_view daemon) {
    return daemon == "dunst" ? "Middle-click this warning to abort."
                             : "Click this warning to abort.";
  }

  Status Connect() {
    if (bus_)
      return {};
    g_autoptr(GError) error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr)
      return std::unexpected(std::string("no D-Bus session bus: ") + error->message);
    bus_ = AdoptRef(bus);
    signals_ = BusSubscription(bus_.get(), kNotificationsService, kNotificationsInterface, nullptr,
                               kNotificationsPath, OnSignal, this);
    owner_watch_ =
        BusNameWatch(bus_.get(), kNotificationsService, OnServiceAppeared, OnServiceVanished, this);
    return {};
  }

  // The service's owner at the watch's start is the one the warnings went to; any later owner is
  // a new service that knows none of them.
  static void OnServiceAppeared(GDBusConnection*, const char*, const char* owner, gpointer data) {
    auto* self = static_cast<DesktopNotifications*>(data);
    const bool replaced = self->owner_known_ && self->owner_ != owner;
    self->owner_ = owner;
    self->owner_known_ = true;
    if (replaced)
      self->ShowAgain();
  }

  // The notification went with the service: its id names nothing any more.
  static void OnServiceVanished(GDBusConnection*, const char*, gpointer data) {
    auto* self = static_cast<DesktopNotifications*>(data);
    self->owner_.clear();
    self->owner_known_ = true;
    self->shown_.id = 0;
  }

  // The warning still showing, given to the service now on the bus; it keeps its `ended`, so its
  // Abort answers the page's question as the first one would have.
  void ShowAgain() {
    if (!shown_.ended)
      return;
    shown_.serial = ++serial_;
    shown_.id = 0;
    AskDaemonThenNotify(shown_.warning);
  }

  // A warning carries the Abort action; a failure has nothing to offer.
  GVariant* NotifyArguments(const PowerWarning& warning, bool with_abort) const {
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    if (with_abort)
      AddAbortActions(&actions);

    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(kCriticalUrgency));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(app_name_.c_str()));
    g_variant_builder_add(
        &hints, "{sv}", "image-data",
        g_variant_new("(iiibii@ay)", icon_.width, icon_.height, icon_.width * 4, TRUE, 8, 4,
                      g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, icon_.rgba.data(),
                                                icon_.rgba.size(), 1)));
    constexpr guint32 kReplacesNone = 0;
    return g_variant_new("(susssasa{sv}i)", app_name_.c_str(), kReplacesNone, icon_name_.c_str(),
                         warning.title.c_str(), warning.body.c_str(), &actions, &hints,
                         kNeverExpires);
  }

  static void AddAbortActions(GVariantBuilder* actions) {
    for (const char* key : {kDefaultAction, kAbortAction}) {
      g_variant_builder_add(actions, "s", key);
      g_variant_builder_add(actions, "s", kAbortLabel);
    }
  }

  // Every action of the warning aborts. The warning is closed here: some daemons leave a
  // notification on screen after its action, where it would still announce the shutdown.
  void OnAction(guint32 id, const char* action) {
    if (id != shown_.id)
      return;
    if (g_strcmp0(action, kAbortAction) != 0 && g_strcmp0(action, kDefaultAction) != 0)
      return;
    Close(id);
    End(WarningEnd::kAborted);
  }

  static void OnNotified(GObject* bus, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<Call> call(static_cast<Call*>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply =
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
      return;  // the notifier is gone
    DesktopNotifications* self = call->self;
    const bool current = self->shown_.ended && self->shown_.serial == call->serial;
    if (reply == nullptr) {
      if (current) {
        WarningEnded ended = std::exchange(self->shown_, {}).ended;
        ended(std::unexpected(std::string(error->message)));
      }
      return;
    }
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    if (current) {
      self->shown_.id = id;
    } else {
      self->Close(id);  // taken back before it arrived
    }
  }

  static void OnSignal(GDBusConnection*, const char*, const char*, const char*, const char* signal,
                       GVariant* parameters, gpointer data) {
    auto* self = static_cast<DesktopNotifications*>(data);
    if (!self->shown_.ended || self->shown_.id == 0)
      return;
    if (g_strcmp0(signal, kActionInvoked) == 0 &&
        g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
      guint32 id = 0;
      const char* action = nullptr;
      g_variant_get(parameters, "(u&s)", &id, &action);
      self->OnAction(id, action);
    } else if (g_strcmp0(signal, kNotificationClosed) == 0 &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
      guint32 id = 0;
      guint32 reason = 0;
      g_variant_get(parameters, "(uu)", &id, &reason);
      if (id == self->shown_.id)
        self->End(WarningEnd::kDismissed);
    }
  }

  void Close(guint32 id) {
    g_dbus_connection_call(bus_.get(), kNotificationsService, kNotificationsPath,
                           kNotificationsInterface, kCloseNotification, g_variant_new("(u)", id),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }

  void End(WarningEnd end) {
    WarningEnded ended = std::exchange(shown_, {}).ended;
    ended(end);
  }

  WindowIcon icon_;
  std::string app_name_;
  std::string icon_name_;
  GObjectPtr<GDBusConnection> bus_;
  GObjectPtr<GCancellable> cancellable_ = AdoptRef(g_cancellable_new());
  BusSubscription signals_;
  BusNameWatch owner_watch_;
  std::string owner_;         // the service's unique name on the bus, empty while it has none
  bool owner_known_ = false;  // the watch has told of the owner (or of none) at least once
  unsigned serial_ = 0;
  Shown shown_;
};

}  // namespace

std::unique_ptr<DesktopWarnings> CreateDesktopNotifications(const WindowIcon& icon,
                                                            std::string app_name,
                                                            std::string icon_name) {
  return std::make_unique<DesktopNotifications>(icon, std::move(app_name), std::move(icon_name));
}

}  // namespace countdeck::platform::gtk
