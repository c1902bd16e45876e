// GDK's monitors in physical pixels: GDK reports application (logical) pixels, the window
// operations and the tray's rectangles are physical.
#pragma once

#include <gdk/gdk.h>

#include "platform/geometry.h"

namespace countdeck::platform::gtk {

Monitor ToMonitor(GdkMonitor* monitor);
ScreenArea MonitorArea(GdkMonitor* monitor);
// The part of the monitor the panels leave to windows.
ScreenArea WorkArea(GdkMonitor* monitor);

}  // namespace countdeck::platform::gtk
