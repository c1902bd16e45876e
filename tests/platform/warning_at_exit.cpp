// Shows a power warning over the session bus, then ends as the program does at exit: the desktop
// warnings go, and the process ends at once after them, with nothing else left to run. A warning
// the service never hears closed would stay on the desktop. Prints "shown" before it ends.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>

#include "config/window_icon.h"
#include "platform/gtk/desktop_notifications.h"

int main() {
  using namespace countdeck;
  auto warnings =
      platform::gtk::CreateDesktopNotifications(DefaultWindowIcon(), "countdeck", "countdeck");
  bool failed = false;
  warnings->Show({"Shutdown in 30 s", "The computer shuts down when the countdown ends."},
                 [&failed](Result<platform::WarningEnd> end) { failed = !end; });
  // The warning goes out in two calls, the daemon's name and then Notify. A call made after one
  // on the same connection is answered after it: once it is back, that call's answer waits on
  // this thread's loop, and one pass hands it over. Twice, so Notify's answer (the warning's id)
  // has come too.
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  for (int step = 0; step < 2; ++step) {
    g_autoptr(GVariant) answer =
        bus == nullptr ? nullptr
                       : g_dbus_connection_call_sync(
                             bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                             "org.freedesktop.Notifications", "GetServerInformation", nullptr,
                             nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (answer == nullptr || failed) {
      std::fprintf(stderr, "warning_at_exit: no warning shown: %s\n",
                   error != nullptr ? error->message : "Notify failed");
      return 1;
    }
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  std::printf("shown\n");
  std::fflush(stdout);
  warnings.reset();
  std::_Exit(0);
}
