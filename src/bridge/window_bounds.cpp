// Range checks of the page's window sizes and positions, and the monitor's limit on a size.
#include "bridge/window_bounds.h"

#include <algorithm>
#include <cmath>

#include "bridge/page_arguments.h"
#include "support/result.h"

namespace countdeck::bridge {
namespace {

// Reads the page's window coordinates and lengths as numbers within fixed limits, and shrinks a
// size to fit the monitor. The limits passed in serve both the check and the error text, so the
// two cannot disagree.
Result<double> NumberBetween(const PageArgs& args, std::string_view name, std::string_view command,
                             double lowest, double highest) {
  return NumberArgumentWithin(
      args, name, command, lowest, highest,
      "a number of logical pixels from " + NumberText(lowest) + " to " + NumberText(highest));
}

}  // namespace

Result<double> CoordinateArgument(const PageArgs& args, std::string_view name,
                                  std::string_view command) {
  return NumberBetween(args, name, command, -kMaxLogicalPixels, kMaxLogicalPixels);
}

Result<double> LengthArgument(const PageArgs& args, std::string_view name,
                              std::string_view command) {
  return NumberBetween(args, name, command, 1, kMaxLogicalPixels);
}

WindowSize WithinMonitor(WindowSize size, const std::optional<platform::Monitor>& monitor) {
  // Without usable monitor data the size passes unchanged. The negated comparison catches a NaN
  // scale as well as zero and negative ones.
  if (!monitor || monitor->width == 0 || monitor->height == 0 || !(monitor->scale_factor > 0) ||
      !std::isfinite(monitor->scale_factor)) {
    return size;
  }
  // Physical pixels over the scale give logical ones, rounded down so the window never exceeds the
  // screen: 1366 at 1.25 is 1092.8, so 1092.
  const double width = std::floor(monitor->width / monitor->scale_factor);
  const double height = std::floor(monitor->height / monitor->scale_factor);
  // The limit is kept at 1 or more, since a tiny monitor at a large scale would round down to 0.
  return {std::min(size.width, std::max(1.0, width)), std::min(size.height, std::max(1.0, height))};
}

}  // namespace countdeck::bridge
