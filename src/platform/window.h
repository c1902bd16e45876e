// The operations the host performs on its window: the tray's (physical pixels) and the page's
// (logical pixels).
#pragma once

#include <optional>

#include "platform/geometry.h"
#include "support/result.h"

namespace countdeck::platform {

class Window {
 public:
  virtual ~Window() = default;

  virtual Result<bool> IsVisible() const = 0;
  virtual Status Show() = 0;
  virtual Status Hide() = 0;
  // Brings the window to the front with the keyboard focus.
  virtual Status Focus() = 0;
  virtual Status Minimize() = 0;
  virtual Status Close() = 0;

  // Top-left corner of the outer window, physical pixels.
  virtual Status SetPhysicalPosition(std::int32_t x, std::int32_t y) = 0;
  virtual Status SetPosition(double x, double y) = 0;       // logical pixels
  virtual Status SetSize(double width, double height) = 0;  // logical pixels
  // Centres the window on its current monitor.
  virtual Status Center() = 0;
  virtual Status SetAlwaysOnTop(bool value) = 0;
  // Starts moving the window with the pointer, from the primary-button press in progress.
  virtual Status StartDragging() = 0;
  virtual Status ToggleMaximize() = 0;

  // The monitor holding the window, or none when it is on no monitor.
  virtual Result<std::optional<Monitor>> CurrentMonitor() const = 0;
  virtual Result<std::optional<Monitor>> PrimaryMonitor() const = 0;
  // The part of the window's monitor the panels leave to windows, physical pixels; none where
  // the windowing system does not tell.
  virtual std::optional<ScreenArea> CurrentWorkArea() const { return std::nullopt; }
};

// The monitor holding the window, else the primary one; none when neither is known (a failed
// query counts as unknown).
inline std::optional<Monitor> MonitorOf(const Window& window) {
  if (const auto current = window.CurrentMonitor(); current && *current)
    return **current;
  if (const auto primary = window.PrimaryMonitor(); primary && *primary)
    return **primary;
  return std::nullopt;
}

}  // namespace countdeck::platform
