// Monitor records and tray rectangles, as the windowing system reports them.
#pragma once

#include <cstdint>
#include <variant>

namespace countdeck::platform {

// A part of the screen in physical pixels.
struct ScreenArea {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// A monitor in physical pixels, with its scale factor (physical pixels per logical pixel).
struct Monitor {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double scale_factor = 1.0;
};

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
struct LogicalPosition {
  double x = 0;
  double y = 0;
};
using Position = std::variant<PhysicalPosition, LogicalPosition>;

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
struct LogicalSize {
  double width = 0;
  double height = 0;
};
using Size = std::variant<PhysicalSize, LogicalSize>;

// Where the tray icon is on screen; the tray reports physical values.
struct TrayRect {
  Position position;
  Size size;
};

}  // namespace countdeck::platform
