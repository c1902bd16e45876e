// GTK initialisation and the main loop.
#include "platform/gtk/desktop.h"

#include <gtk/gtk.h>

#include <cstdlib>

namespace countdeck::platform::gtk {
namespace {

int exit_status = 0;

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
