// GDK's monitors in physical pixels.
#include "platform/gtk/monitor_area.h"

namespace countdeck::platform::gtk {
namespace {

// Multiplies GDK's logical position and size by the monitor's whole-number scale factor, for the
// full monitor and its work area alike: at scale 2, 1920x1080 at x 1920 becomes 3840x2160 at x
// 3840.
ScreenArea Physical(const GdkRectangle& area, int scale) {
  return {area.x * scale, area.y * scale, static_cast<std::uint32_t>(area.width * scale),
          static_cast<std::uint32_t>(area.height * scale)};
}

}  // namespace

ScreenArea MonitorArea(GdkMonitor* monitor) {
  GdkRectangle geometry;
  gdk_monitor_get_geometry(monitor, &geometry);
  return Physical(geometry, gdk_monitor_get_scale_factor(monitor));
}

Monitor ToMonitor(GdkMonitor* monitor) {
  const ScreenArea area = MonitorArea(monitor);
  // The area is already scaled; the factor goes along as information and must not be applied to it
  // again.
  return Monitor{area.x, area.y, area.width, area.height,
                 static_cast<double>(gdk_monitor_get_scale_factor(monitor))};
}

ScreenArea WorkArea(GdkMonitor* monitor) {
  GdkRectangle work_area;
  // The origin is a desktop position, not an offset within the monitor, so it scales just as the
  // geometry does.
  gdk_monitor_get_workarea(monitor, &work_area);
  return Physical(work_area, gdk_monitor_get_scale_factor(monitor));
}

}  // namespace countdeck::platform::gtk
