// Placement arithmetic of the compact unit; every window call's failure is ignored on purpose,
// the next step still runs.
#include "tray/placement.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <variant>

namespace countdeck::tray {
namespace {

using platform::Monitor;

// Works out the window's top-left corner in physical pixels, moves it there, then shows and
// focuses it. The unit's logical size is multiplied by the monitor's scale factor, and positions
// stay doubles until ToInt32 brings them into range for the move. Near the tray the icon's
// rectangle decides the place; at the corner the monitor's edges do, corrected by the room the
// panels take. With no known monitor the window is shown unmoved.
constexpr double kCompactWidth = 320;  // logical pixels
constexpr double kCompactHeight = 160;
constexpr double kIconGap = 10;            // physical pixels, not scaled
constexpr double kCornerMarginRight = 20;  // logical pixels
constexpr double kCornerMarginBottom = 60;

// Truncates toward zero, saturating at the range limits; NaN gives 0.
std::int32_t ToInt32(double v) {
  // Must come first: NaN fails both comparisons below and would reach the cast, which is undefined
  // for values out of range.
  if (std::isnan(v))
    return 0;
  if (v <= std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  if (v >= std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

// A logical coordinate in physical pixels: rounded half away from zero, then saturated.
std::int32_t ScaleCoordinate(double v, double scale) {
  return ToInt32(std::round(v * scale));
}

// The unsigned counterpart of ScaleCoordinate: 24 at scale 1.5 gives 36, while a negative or NaN
// extent gives 0.
std::uint32_t ScaleExtent(double v, double scale) {
  const double scaled = std::round(v * scale);
  if (std::isnan(scaled) || scaled <= 0)
    return 0;
  if (scaled >= std::numeric_limits<std::uint32_t>::max()) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(scaled);
}

// The sum stays in range so a monitor at the far end of the coordinate space cannot wrap around.
std::int32_t FarEdge(std::int32_t origin, std::uint32_t extent) {
  const std::int64_t sum = std::int64_t{origin} + std::int64_t{extent};
  return sum > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                        : static_cast<std::int32_t>(sum);
}

platform::PhysicalPosition ToPhysical(const platform::Position& position, double scale) {
  if (const auto* physical = std::get_if<platform::PhysicalPosition>(&position))
    return *physical;
  const auto& logical = std::get<platform::LogicalPosition>(position);
  return {ScaleCoordinate(logical.x, scale), ScaleCoordinate(logical.y, scale)};
}

platform::PhysicalSize ToPhysical(const platform::Size& size, double scale) {
  if (const auto* physical = std::get_if<platform::PhysicalSize>(&size))
    return *physical;
  const auto& logical = std::get<platform::LogicalSize>(size);
  return {ScaleExtent(logical.width, scale), ScaleExtent(logical.height, scale)};
}

// How far the panels reach into the monitor from each edge: the room between the monitor's edge
// and the work area's.
struct PanelRoom {
  std::int64_t top = 0;
  std::int64_t bottom = 0;
  std::int64_t left = 0;
  std::int64_t right = 0;
};

// Subtracts in 64 bits, since two 32-bit coordinates can lie further apart than 32 bits hold. A
// monitor from 0 to 1080 with a work area from 0 to 1040 gives top 0 and bottom 40.
PanelRoom RoomLeftBy(const Monitor& monitor, const platform::ScreenArea& area) {
  return {std::int64_t{area.y} - monitor.y,
          std::int64_t{FarEdge(monitor.y, monitor.height)} - FarEdge(area.y, area.height),
          std::int64_t{area.x} - monitor.x,
          std::int64_t{FarEdge(monitor.x, monitor.width)} - FarEdge(area.x, area.width)};
}

void ShowAndFocus(platform::Window& window) {
  (void)window.Show();
  (void)window.Focus();
}

}  // namespace

void show_near_tray(platform::Window& window, const platform::Position& position,
                    const platform::Size& size) {
  if (const auto monitor = platform::MonitorOf(window)) {
    const double s = monitor->scale_factor;
    const auto icon_position = ToPhysical(position, s);
    const auto icon_size = ToPhysical(size, s);
    const double width = kCompactWidth * s;
    const double height = kCompactHeight * s;

    const double x0 = (icon_size.width * 0.5 + icon_position.x) - width * 0.5;
    double x = x0;
    // Keeps the window from running over the monitor's side. On a 1920-wide monitor at scale 1, a
    // 24-wide icon at 1880 gives x0 = 1732; 1732 + 320 passes 1920, so x becomes 1600.
    if (monitor->x > x0) {
      x = monitor->x;
    } else if (const std::int32_t right = FarEdge(monitor->x, monitor->width); x0 + width > right) {
      x = right - width;
    }

    // The icon's top edge is held against the monitor's middle. At scale 1 on a 1080-high monitor,
    // an icon at 1050 puts the window above it, y = 1050 - 160 - 10 = 880; one at 0, 24 high, puts
    // it below, y = 34.
    const bool icon_in_lower_half = monitor->y + monitor->height * 0.5 < icon_position.y;
    const double y = icon_in_lower_half
                         ? icon_position.y - height - kIconGap
                         : icon_position.y + static_cast<double>(icon_size.height) + kIconGap;

    (void)window.SetPhysicalPosition(ToInt32(x), ToInt32(y));
  }
  ShowAndFocus(window);
}

void show_at_corner(platform::Window& window) {
  if (const auto monitor = platform::MonitorOf(window)) {
    const double s = monitor->scale_factor;
    const double width = kCompactWidth * s;
    const double height = kCompactHeight * s;
    double x = FarEdge(monitor->x, monitor->width) - width - kCornerMarginRight * s;
    double y = FarEdge(monitor->y, monitor->height) - height - kCornerMarginBottom * s;
    if (const auto area = window.CurrentWorkArea()) {
      const PanelRoom room = RoomLeftBy(*monitor, *area);
      // Equal rooms above zero take the bottom branch; with no room at either edge y keeps its
      // monitor-based value. At scale 1 a 40-pixel bottom panel on a 1080-high monitor gives 1040
      // - 160 - 10 = 870 instead of 860.
      if (room.top > room.bottom) {
        y = area->y + kIconGap;
      } else if (room.bottom > 0) {
        y = FarEdge(area->y, area->height) - height - kIconGap;
      }
      // Decided apart from top and bottom, so a bottom panel alone leaves x as it was; a 50-pixel
      // left panel at scale 1 gives x = 70.
      if (room.left > room.right) {
        x = area->x + kCornerMarginRight * s;
      } else if (room.right > 0) {
        x = FarEdge(area->x, area->width) - width - kCornerMarginRight * s;
      }
    }
    (void)window.SetPhysicalPosition(ToInt32(x), ToInt32(y));
  }
  ShowAndFocus(window);
}

}  // namespace countdeck::tray
