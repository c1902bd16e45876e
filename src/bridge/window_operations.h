// The window operations the page may call, run on the calling window.
#pragma once

#include <optional>
#include <string_view>

#include "bridge/page_values.h"
#include "platform/window.h"

namespace countdeck::app {

struct WindowOperationContext {
  platform::Window& window;
  // Without a tray host a hidden window could not be brought back, so hiding minimises instead.
  bool tray_hosted = true;
};

// The reply of `command`, or none when it is not a window operation.
std::optional<platform::Reply> RunWindowOperation(const WindowOperationContext& context,
                                                  std::string_view command,
                                                  const platform::PageArgs& args);

// `{"position":{"x":..,"y":..},"size":{"width":..,"height":..},"scaleFactor":..}`
std::string MonitorJson(const platform::Monitor& monitor);

}  // namespace countdeck::app
