// The tray icon's rectangle, from the point where a tray host says its icon was clicked.
#pragma once

#include "platform/geometry.h"

namespace countdeck::platform::gtk {

// A tray host passes on the pointer's place on the icon, not the icon's extent. A point in a panel
// along the top or bottom edge of its monitor (between the work area, which the panels leave to
// windows, and the monitor's edge) stands for that panel's strip: the rectangle spans from the
// work area's edge to the monitor's, so the unit goes beside the panel instead of over part of
// it. Anywhere else the rectangle is the point itself.
platform::TrayRect IconRectAt(platform::PhysicalPosition point, const platform::ScreenArea& monitor,
                              const platform::ScreenArea& work_area);

}  // namespace countdeck::platform::gtk
