// Page window operations: check the arguments, then act on the window.
#include "bridge/window_operations.h"

#include <charconv>
#include <functional>
#include <map>

#include "bridge/page_arguments.h"

namespace countdeck::app {

using platform::PageArgs;
using platform::Reply;
namespace {

using platform::Status;
using platform::Window;

constexpr std::string_view kNull = "null";

Reply ToReply(const Status& status) {
  if (!status)
    return std::unexpected(status.error());
  return std::string(kNull);
}

Reply SetSize(Window& window, const PageArgs& args, std::string_view command) {
  const auto width = NumberArgument(args, "width", command);
  if (!width)
    return std::unexpected(width.error());
  const auto height = NumberArgument(args, "height", command);
  if (!height)
    return std::unexpected(height.error());
  return ToReply(window.SetSize(*width, *height));
}

Reply SetPosition(Window& window, const PageArgs& args, std::string_view command) {
  const auto x = NumberArgument(args, "x", command);
  if (!x)
    return std::unexpected(x.error());
  const auto y = NumberArgument(args, "y", command);
  if (!y)
    return std::unexpected(y.error());
  return ToReply(window.SetPosition(*x, *y));
}

Reply SetAlwaysOnTop(Window& window, const PageArgs& args, std::string_view command) {
  const auto value = BooleanArgument(args, "value", command);
  if (!value)
    return std::unexpected(value.error());
  return ToReply(window.SetAlwaysOnTop(*value));
}

Reply CurrentMonitor(const Window& window) {
  const auto monitor = window.CurrentMonitor();
  if (!monitor)
    return std::unexpected(monitor.error());
  if (!*monitor)
    return std::string(kNull);
  return MonitorJson(**monitor);
}

std::string Number(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string MonitorJson(const platform::Monitor& monitor) {
  return "{\"position\":{\"x\":" + std::to_string(monitor.x) +
         ",\"y\":" + std::to_string(monitor.y) +
         "},\"size\":{\"width\":" + std::to_string(monitor.width) +
         ",\"height\":" + std::to_string(monitor.height) +
         "},\"scaleFactor\":" + Number(monitor.scale_factor) + "}";
}

std::optional<Reply> RunWindowOperation(const WindowOperationContext& context,
                                        std::string_view command, const PageArgs& args) {
  Window& window = context.window;
  if (command == "window.set_size")
    return SetSize(window, args, command);
  if (command == "window.set_position")
    return SetPosition(window, args, command);
  if (command == "window.set_always_on_top")
    return SetAlwaysOnTop(window, args, command);
  if (command == "window.current_monitor")
    return CurrentMonitor(window);
  if (command == "window.center")
    return ToReply(window.Center());
  if (command == "window.show")
    return ToReply(window.Show());
  if (command == "window.hide") {
    return ToReply(context.tray_hosted ? window.Hide() : window.Minimize());
  }
  if (command == "window.minimize")
    return ToReply(window.Minimize());
  if (command == "window.close")
    return ToReply(window.Close());
  if (command == "window.start_dragging")
    return ToReply(window.StartDragging());
  if (command == "window.toggle_maximize")
    return ToReply(window.ToggleMaximize());
  return std::nullopt;
}

}  // namespace countdeck::app
