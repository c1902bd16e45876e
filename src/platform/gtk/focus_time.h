// A time the window manager accepts for focus requests, so they are not taken for stealing.
#pragma once

#include <gdk/gdk.h>

namespace countdeck::platform::gtk {

guint32 FocusTime(GdkWindow* window);

}  // namespace countdeck::platform::gtk
