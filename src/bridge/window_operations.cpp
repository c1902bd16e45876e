// Page window operations: check the arguments, then act on the window.
#include "bridge/window_operations.h"

#include <algorithm>
#include <array>

#include "bridge/page_arguments.h"
#include "bridge/window_bounds.h"

namespace countdeck::bridge {

namespace {

// Maps the page's window commands to calls on the calling window. RunWindowOperation looks the
// command up in one constant table and runs its function, which checks the arguments it needs,
// acts on the window and turns the outcome into a reply. The list of names is derived from the
// same table, so the two agree without upkeep.
constexpr std::string_view kNull = "null";

// A success carries no value, so the page gets null; a failure passes its error on.
Reply ToReply(const Status& status) {
  if (!status)
    return std::unexpected(status.error());
  return std::string(kNull);
}

Reply SetSize(const WindowOperationContext& context, const PageArgs& args,
              std::string_view command) {
  const auto width = LengthArgument(args, "width", command);
  if (!width)
    return std::unexpected(width.error());
  const auto height = LengthArgument(args, "height", command);
  if (!height)
    return std::unexpected(height.error());
  // Both lengths have passed by now, so the window is not touched on a bad one. The size is then
  // cut to the monitor the window is on; a size that already fits stays as asked.
  const WindowSize size = WithinMonitor({*width, *height}, platform::MonitorOf(context.window));
  return ToReply(context.window.SetSize(size.width, size.height));
}

Reply SetPosition(const WindowOperationContext& context, const PageArgs& args,
                  std::string_view command) {
  const auto x = CoordinateArgument(args, "x", command);
  if (!x)
    return std::unexpected(x.error());
  const auto y = CoordinateArgument(args, "y", command);
  if (!y)
    return std::unexpected(y.error());
  // Negative coordinates are accepted, and unlike a size the position is not fitted to the
  // monitor.
  return ToReply(context.window.SetPosition(*x, *y));
}

Reply SetAlwaysOnTop(const WindowOperationContext& context, const PageArgs& args,
                     std::string_view command) {
  const auto value = BooleanArgument(args, "value", command);
  if (!value)
    return std::unexpected(value.error());
  return ToReply(context.window.SetAlwaysOnTop(*value));
}

// Has three outcomes: an error when the query fails, null when it succeeds but finds no monitor,
// and otherwise the monitor as JSON.
Reply CurrentMonitor(const WindowOperationContext& context, const PageArgs&, std::string_view) {
  const auto monitor = context.window.CurrentMonitor();
  if (!monitor)
    return std::unexpected(monitor.error());
  if (!*monitor)
    return std::string(kNull);
  // The first star opens the result, the second the optional inside it; both were checked above.
  return MonitorJson(**monitor);
}

// The page's calls on its window; "window.hide" minimises instead where no tray could bring the
// window back.
constexpr WindowOperation kWindowOperations[] = {
    {"window.set_size", SetSize},
    {"window.current_monitor", CurrentMonitor},
    {"window.set_position", SetPosition},
    {"window.center", [](const WindowOperationContext& c, const PageArgs&,
                         std::string_view) { return ToReply(c.window.Center()); }},
    {"window.show", [](const WindowOperationContext& c, const PageArgs&,
                       std::string_view) { return ToReply(c.window.Show()); }},
    {"window.hide",
     [](const WindowOperationContext& c, const PageArgs&, std::string_view) {
       return ToReply(c.tray_hosted ? c.window.Hide() : c.window.Minimize());
     }},
    {"window.minimize", [](const WindowOperationContext& c, const PageArgs&,
                           std::string_view) { return ToReply(c.window.Minimize()); }},
    {"window.close", [](const WindowOperationContext& c, const PageArgs&,
                        std::string_view) { return ToReply(c.window.Close()); }},
    {"window.set_always_on_top", SetAlwaysOnTop},
    {kStartDragging, [](const WindowOperationContext& c, const PageArgs&,
                        std::string_view) { return ToReply(c.window.StartDragging()); }},
    {kToggleMaximize, [](const WindowOperationContext& c, const PageArgs&,
                         std::string_view) { return ToReply(c.window.ToggleMaximize()); }},
};

// Built at compile time from the table, in its order and with its length, so an operation added
// there appears here by itself.
constexpr auto kWindowOperationNames = [] {
  std::array<std::string_view, std::size(kWindowOperations)> names;
  std::ranges::transform(kWindowOperations, names.begin(), &WindowOperation::name);
  return names;
}();

}  // namespace

// The object is put together by hand, which works without escaping because its values are all
// numbers.
std::string MonitorJson(const platform::Monitor& monitor) {
  return "{\"position\":{\"x\":" + std::to_string(monitor.x) +
         ",\"y\":" + std::to_string(monitor.y) +
         "},\"size\":{\"width\":" + std::to_string(monitor.width) +
         ",\"height\":" + std::to_string(monitor.height) +
         "},\"scaleFactor\":" + NumberText(monitor.scale_factor) + "}";
}

// The span views a constant with static storage, so callers may keep it for as long as the program
// runs.
std::span<const WindowOperation> WindowOperations() {
  return kWindowOperations;
}

std::span<const std::string_view> WindowOperationNames() {
  return kWindowOperationNames;
}

std::optional<Reply> RunWindowOperation(const WindowOperationContext& context,
                                        std::string_view command, const PageArgs& args) {
  // The name must match exactly, case included. The table is short, so it is searched from front
  // to back.
  const auto operation = std::ranges::find(kWindowOperations, command, &WindowOperation::name);
  if (operation == std::end(kWindowOperations))
    return std::nullopt;
  // The command is passed along so that argument errors can name it.
  return operation->run(context, args, command);
}

}  // namespace countdeck::bridge
