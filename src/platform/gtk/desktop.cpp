// GTK initialisation and the main loop.
#include "platform/gtk/desktop.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cstdlib>

namespace countdeck::platform::gtk {
namespace {

int exit_status = 0;

// A polite end request (session logout, `kill`) tears down like the tray's Exit.
gboolean OnTerminate(gpointer) {
  QuitEventLoop(0);
  return G_SOURCE_REMOVE;
}

}  // namespace

Status OpenDisplay() {
  gdk_set_allowed_backends("x11,*");
  if (!gtk_init_check(nullptr, nullptr)) {
    return std::unexpected(
        "cannot open a display: countdeck needs a desktop session (DISPLAY or WAYLAND_DISPLAY)");
  }
  return {};
}

int RunEventLoop() {
  g_unix_signal_add(SIGTERM, OnTerminate, nullptr);
  g_unix_signal_add(SIGINT, OnTerminate, nullptr);
  gtk_main();
  return exit_status;
}

void QuitEventLoop(int status) {
  exit_status = status;
  if (gtk_main_level() == 0)
    std::exit(status);
  gtk_main_quit();
}

}  // namespace countdeck::platform::gtk
