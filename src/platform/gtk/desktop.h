// The desktop session: display connection and the main event loop.
#pragma once

#include "support/result.h"

namespace countdeck::platform::gtk {

// Connects to the display, preferring X11 (XWayland on a Wayland desktop), where a program may
// place its own window.
Status OpenDisplay();

// Runs the event loop until Quit; answers the exit status.
int RunEventLoop();

// Ends the event loop with this status; outside the loop the process ends at once.
void QuitEventLoop(int status);

}  // namespace countdeck::platform::gtk
