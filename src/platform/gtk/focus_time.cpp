// Apart from the other sources: the X11 headers define macros (Status) that clash with ours.
#include "platform/gtk/focus_time.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace countdeck::platform::gtk {

guint32 FocusTime(GdkWindow* window) {
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_WINDOW(window))
    return gdk_x11_get_server_time(window);
#endif
  return GDK_CURRENT_TIME;
}

}  // namespace countdeck::platform::gtk
