// The icon's rectangle from a clicked point and the panels' room on its monitor.
#include "platform/gtk/icon_rect.h"

namespace countdeck::platform::gtk {
namespace {

using platform::ScreenArea;

// 64-bit, so an area at the far end of the coordinate space cannot wrap around.
std::int64_t FarEdge(std::int32_t origin, std::uint32_t extent) {
  return std::int64_t{origin} + std::int64_t{extent};
}

bool Contains(const ScreenArea& area, platform::PhysicalPosition point) {
  return point.x >= area.x && point.x < FarEdge(area.x, area.width) && point.y >= area.y &&
         point.y < FarEdge(area.y, area.height);
}

platform::TrayRect Strip(std::int32_t x, std::int64_t top, std::int64_t bottom) {
  return {platform::PhysicalPosition{x, static_cast<std::int32_t>(top)},
          platform::PhysicalSize{0, static_cast<std::uint32_t>(bottom - top)}};
}

}  // namespace

platform::TrayRect IconRectAt(platform::PhysicalPosition point, const ScreenArea& monitor,
                              const ScreenArea& work_area) {
  const platform::TrayRect at_point{point, platform::PhysicalSize{}};
  const bool across_work_area =
      point.x >= work_area.x && point.x < FarEdge(work_area.x, work_area.width);
  if (!Contains(monitor, point) || !across_work_area || Contains(work_area, point))
    return at_point;
  const std::int64_t work_bottom = FarEdge(work_area.y, work_area.height);
  if (point.y < work_area.y && work_area.y > monitor.y)  // a panel along the top
    return Strip(point.x, monitor.y, work_area.y);
  if (point.y >= work_bottom && work_bottom < FarEdge(monitor.y, monitor.height))  // the bottom
    return Strip(point.x, work_bottom, FarEdge(monitor.y, monitor.height));
  return at_point;
}

}  // namespace countdeck::platform::gtk
