// The web engine's environment settings, one line of reason each; the measurements behind them
// are in docs/performance-log.md ("Why the engine's environment is set").
#include "app/engine_settings.h"

#include <glib.h>

namespace countdeck::app {

void SetEngineEnvironment(bool automation_build) {
  // No driver's server or inspector for anybody on the machine, outside test builds.
  if (!automation_build) {
    g_unsetenv("WEBKIT_INSPECTOR_SERVER");
    g_unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
  }
  // The system's allocator: the engine's own wakes a thread every 100 ms while a countdown runs.
  g_setenv("Malloc", "1", TRUE);
  // The script heap collected after 2 MB of new objects, not at 12 MB half an hour in (user's
  // kept).
  g_setenv("JSC_largeHeapSize", "2097152", FALSE);
  // No fastest tier: its compiler kept 3 MB for a page that runs once a second (user's kept).
  g_setenv("JSC_useFTLJIT", "false", FALSE);
  // No GL in the host: GTK and the engine each loaded the driver, 20 MB unused (user's kept).
  g_setenv("GDK_GL", "disable", FALSE);
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  g_setenv("WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null", FALSE);
}

}  // namespace countdeck::app
