// One inhibitor at a time. The desktop portal's Inhibit with the suspend flag is asked first (the
// desktop's own idle policy hears of it); where it cannot be asked, or its desktop refuses (the
// portal answers with the request's handle at once, and a desktop that cannot hold off suspend
// answers that request with a failed Response right after), logind's idle inhibitor on the system
// bus, held as a descriptor that is closed to let go. A release that comes while the question is on
// its way lets go as soon as the answer arrives.
#include "platform/gtk/idle_inhibitor.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <string>
#include <utility>

#include "platform/gtk/bus_subscription.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/logind_names.h"
#include "support/unique_fd.h"

namespace countdeck::platform::gtk {
namespace {

// Service names.
constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
// Object paths.
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
// Interfaces.
constexpr char kInhibitInterface[] = "org.freedesktop.portal.Inhibit";
constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";
// Methods.
constexpr char kInhibit[] = "Inhibit";
constexpr char kClose[] = "Close";
// Signals.
constexpr char kResponse[] = "Response";

// The portal's flag for suspending the session.
constexpr guint32 kSuspendFlag = 4;
// What logind is asked to hold off, and how.
constexpr char kLogindWhat[] = "idle";
constexpr char kLogindMode[] = "block";
// The bus answers at once or not at all.
constexpr int kCallTimeoutMs = 5000;

class IdleInhibitor : public StayAwake {
 public:
  explicit IdleInhibitor(std::string app_name) : app_name_(std::move(app_name)) {}

  ~IdleInhibitor() override {
    g_cancellable_cancel(cancellable_.get());
    Release();
    // The program may end right after this: the portal's Close must have left by then.
    if (session_bus_)
      g_dbus_connection_flush_sync(session_bus_.get(), nullptr, nullptr);
  }
  IdleInhibitor(const IdleInhibitor&) = delete;
  IdleInhibitor& operator=(const IdleInhibitor&) = delete;

  void Hold(std::string_view reason) override {
    wanted_ = true;
    reason_ = reason;
    if (held_ == Held::kNothing)
      AskPortal();
  }

  void Release() override {
    wanted_ = false;
    LetGo();
  }

 private:
  enum class Held { kNothing, kAsking, kPortal, kLogind };

  void AskPortal() {
    held_ = Held::kAsking;
    portal_refused_ = false;
    if (!session_bus_)
      session_bus_ = AdoptRef(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!session_bus_)
      return AskLogind();
    // The request's path is known before the call, so its Response cannot come unheard.
    const std::string token = "countdeck" + std::to_string(++requests_);
    portal_answer_ = BusSubscription(session_bus_.get(), kPortalService, kRequestInterface,
                                     kResponse, RequestPath(token).c_str(), OnPortalResponse, this);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "reason", g_variant_new_string(reason_.c_str()));
    g_dbus_connection_call(session_bus_.get(), kPortalService, kPortalPath, kInhibitInterface,
                           kInhibit, g_variant_new("(sua{sv})", "", kSuspendFlag, &options),
                           G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                           cancellable_.get(), OnPortalAnswer, this);
  }

  // Called after the cancellable is cancelled too: `data` is read only when it was not.
  static void OnPortalAnswer(GObject* bus, GAsyncResult* result, gpointer data) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply =
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
      return;
    auto* self = static_cast<IdleInhibitor*>(data);
    if (reply == nullptr || self->portal_refused_) {
      self->portal_answer_.End();
      return self->AskLogind();
    }
    const char* request = nullptr;
    g_variant_get(reply, "(&o)", &request);
    self->request_ = request;
    self->Got(Held::kPortal);
  }

  // The portal's request path for `token`: its unique name on the bus without the colon, dots
  // as underscores.
  std::string RequestPath(const std::string& token) const {
    std::string sender = g_dbus_connection_get_unique_name(session_bus_.get()) + 1;
    for (char& c : sender) {
      if (c == '.')
        c = '_';
    }
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
  }

  // Only a refusal is read: success is the hold already taken, and the request stays until
  // Close.
  static void OnPortalResponse(GDBusConnection*, const char*, const char*, const char*, const char*,
                               GVariant* parameters, gpointer data) {
    guint32 response = 0;
    g_variant_get(parameters, "(u@a{sv})", &response, nullptr);
    if (response == 0)
      return;
    auto* self = static_cast<IdleInhibitor*>(data);
    self->portal_answer_.End();
    if (self->held_ == Held::kAsking) {  // the handle is still on its way
      self->portal_refused_ = true;
      return;
    }
    if (self->held_ != Held::kPortal)
      return;
    self->request_.clear();  // a refused request is gone already: nothing to close
    self->held_ = Held::kAsking;
    if (self->wanted_)
      self->AskLogind();
    else
      self->held_ = Held::kNothing;
  }

  void AskLogind() {
    if (!system_bus_)
      system_bus_ = AdoptRef(g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr));
    if (!system_bus_) {
      held_ = Held::kNothing;  // nobody to ask: the machine keeps its own idle policy
      return;
    }
    g_dbus_connection_call_with_unix_fd_list(
        system_bus_.get(), logind::kService, logind::kManagerPath, logind::kManagerInterface,
        logind::kInhibit,
        g_variant_new("(ssss)", kLogindWhat, app_name_.c_str(), reason_.c_str(), kLogindMode),
        G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, cancellable_.get(),
        OnLogindAnswer, this);
  }

  static void OnLogindAnswer(GObject* bus, GAsyncResult* result, gpointer data) {
    g_autoptr(GError) error = nullptr;
    GUnixFDList* fds = nullptr;
    g_autoptr(GVariant) reply = g_dbus_connection_call_with_unix_fd_list_finish(
        G_DBUS_CONNECTION(bus), &fds, result, &error);
    const auto owned_fds = AdoptRef(fds);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
      return;
    auto* self = static_cast<IdleInhibitor*>(data);
    gint32 index = -1;
    if (reply != nullptr)
      g_variant_get(reply, "(h)", &index);
    const int fd = owned_fds ? g_unix_fd_list_get(owned_fds.get(), index, nullptr) : -1;
    if (fd < 0) {
      self->held_ = Held::kNothing;
      return;
    }
    self->logind_hold_ = UniqueFd(fd);
    self->Got(Held::kLogind);
  }

  void Got(Held how) {
    held_ = how;
    if (!wanted_)
      LetGo();
  }

  void LetGo() {
    switch (held_) {
      case Held::kPortal:
        portal_answer_.End();
        g_dbus_connection_call(session_bus_.get(), kPortalService, request_.c_str(),
                               kRequestInterface, kClose, nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE,
                               kCallTimeoutMs, nullptr, nullptr, nullptr);
        request_.clear();
        held_ = Held::kNothing;
        break;
      case Held::kLogind:
        logind_hold_.Reset();
        held_ = Held::kNothing;
        break;
      case Held::kAsking:  // let go when the answer comes (Got)
      case Held::kNothing:
        break;
    }
  }

  std::string app_name_;
  std::string reason_;
  bool wanted_ = false;
  Held held_ = Held::kNothing;
  std::string request_;            // the portal's request object while it holds
  BusSubscription portal_answer_;  // its Response, while a refusal may still come
  bool portal_refused_ = false;    // refused before its handle arrived
  unsigned requests_ = 0;
  UniqueFd logind_hold_;  // logind's inhibitor while it holds
  GObjectPtr<GDBusConnection> session_bus_;
  GObjectPtr<GDBusConnection> system_bus_;
  GObjectPtr<GCancellable> cancellable_ = AdoptRef(g_cancellable_new());
};

}  // namespace

std::unique_ptr<StayAwake> CreateIdleInhibitor(std::string app_name) {
  return std::make_unique<IdleInhibitor>(std::move(app_name));
}

}  // namespace countdeck::platform::gtk
