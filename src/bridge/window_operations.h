// The window operations the page may call, run on the calling window.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "bridge/page_values.h"
#include "platform/window.h"

namespace countdeck::bridge {

struct WindowOperationContext {
  platform::Window& window;
  // Without a tray host a hidden window could not be brought back, so hiding minimises instead.
  bool tray_hosted = true;
};

// One operation: its name in the bridge's spelling ("window.set_size") and what it does; the
// handler is given the name for its error texts.
struct WindowOperation {
  std::string_view name;
  Reply (*run)(const WindowOperationContext& context, const PageArgs& args, std::string_view name);
};

// The two operations the host's own drag-region script calls (platform/gtk/drag_region_script.h).
inline constexpr std::string_view kStartDragging = "window.start_dragging";
inline constexpr std::string_view kToggleMaximize = "window.toggle_maximize";

// Every window operation the page may call.
std::span<const WindowOperation> WindowOperations();
// Their names, as the grant table and the tests take them.
std::span<const std::string_view> WindowOperationNames();

// The reply of `command`, or none when it is not a window operation.
std::optional<Reply> RunWindowOperation(const WindowOperationContext& context,
                                        std::string_view command, const PageArgs& args);

// `{"position":{"x":..,"y":..},"size":{"width":..,"height":..},"scaleFactor":..}`
std::string MonitorJson(const platform::Monitor& monitor);

}  // namespace countdeck::bridge
