// Sizes and positions the page asks for, checked and bounded before they reach the window system.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/page_values.h"
#include "platform/geometry.h"
#include "support/result.h"

namespace countdeck::bridge {

// No screen is larger, in logical pixels: the window system's coordinates are 16-bit, and a
// larger value would wrap when it is rounded into an integer (3e9 became a width of 1).
inline constexpr double kMaxLogicalPixels = 32767;

// A window coordinate: a finite number within ±kMaxLogicalPixels, else an error naming it.
Result<double> CoordinateArgument(const PageArgs& args, std::string_view name,
                                  std::string_view command);
// A window length: a finite number from 1 to kMaxLogicalPixels, else an error naming it.
Result<double> LengthArgument(const PageArgs& args, std::string_view name,
                              std::string_view command);

struct WindowSize {
  double width = 0;
  double height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The size, no larger than the monitor's logical size when the monitor is known.
WindowSize WithinMonitor(WindowSize size, const std::optional<platform::Monitor>& monitor);

}  // namespace countdeck::bridge
