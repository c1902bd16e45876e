// Each question is one call on the system bus (logind's CanPowerOff, CanReboot, CanSuspend),
// asynchronous so the page's start never holds up the main loop; no bus or no logind is an error
// the core turns into "unknown".
#include "platform/gtk/logind_permissions.h"

#include <gio/gio.h>

#include <string>
#include <utility>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/logind_names.h"

namespace countdeck::platform::gtk {
namespace {

// logind answers at once; a bus that does not is no answer.
constexpr int kAnswerTimeoutMs = 5000;

class LogindPermissions : public PermissionAsker {
 public:
  ~LogindPermissions() override { g_cancellable_cancel(cancellable_.get()); }

  void Ask(std::string_view query, PermissionAnswered answered) override {
    auto question = std::make_unique<Question>(std::string(query), std::move(answered),
                                               AddRef(cancellable_.get()));
    // The call owns its question until its callback; a cancelled call answers nobody.
    g_bus_get(G_BUS_TYPE_SYSTEM, cancellable_.get(), OnBus, question.release());
  }

 private:
  struct Question {
    std::string method;
    PermissionAnswered answered;
    GObjectPtr<GCancellable> cancellable;  // the asker's: cancelled when it goes
  };

  static void OnBus(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Question> question(static_cast<Question*>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(GDBusConnection) bus = g_bus_get_finish(result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
      return;
    if (bus == nullptr)
      return question->answered(std::unexpected(std::string("no system bus: ") + error->message));
    // The call owns the question from here; its method and cancellable are read first.
    Question* asked = question.release();
    g_dbus_connection_call(bus, logind::kService, logind::kManagerPath, logind::kManagerInterface,
                           asked->method.c_str(), nullptr, G_VARIANT_TYPE("(s)"),
                           G_DBUS_CALL_FLAGS_NONE, kAnswerTimeoutMs, asked->cancellable.get(),
                           OnAnswer, asked);
  }

  static void OnAnswer(GObject* bus, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Question> question(static_cast<Question*>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply =
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
      return;
    if (reply == nullptr)
      return question->answered(std::unexpected(std::string(error->message)));
    const char* word = nullptr;
    g_variant_get(reply, "(&s)", &word);
    question->answered(std::string(word));
  }

  GObjectPtr<GCancellable> cancellable_ = AdoptRef(g_cancellable_new());
};

}  // namespace

std::unique_ptr<PermissionAsker> CreateLogindPermissions() {
  return std::make_unique<LogindPermissions>();
}

}  // namespace countdeck::platform::gtk
