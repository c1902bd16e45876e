// The one entry point of page calls; nothing runs, and no argument is converted, before the
// message's command and the access are checked.
#include "bridge/page_bridge.h"

#include "bridge/window_operations.h"
#include "config/config.h"
#include "support/result.h"

namespace countdeck::bridge {
namespace {

constexpr std::string_view kWindowFamily = "window.";

// The message's command once the message and the access are checked: a program command's handler,
// or nullptr for a window operation.
Result<const CommandHandler*> CheckMessage(const PageBridgeContext& context, const Caller& caller,
                                           const PostedMessage& message) {
  if (!std::holds_alternative<JsObject>(message.message)) {
    return std::unexpected("invalid message: expected an object with `cmd` and `args`, found " +
                           JsTypeName(message.message));
  }
  const auto* command = std::get_if<std::string>(&message.cmd);
  if (command == nullptr) {
    return std::unexpected("invalid message: `cmd` must be a string, found " +
                           JsTypeName(message.cmd));
  }
  if (!std::holds_alternative<JsObject>(message.args)) {
    return std::unexpected("invalid args for command `" + *command +
                           "`: expected an object, found " + JsTypeName(message.args));
  }

  // The program's own commands and the host's window family exist; any other name is unknown,
  // whatever the grant table says.
  const CommandHandler* handler = context.commands.Find(*command);
  if (handler == nullptr && !command->starts_with(kWindowFamily)) {
    return std::unexpected("unknown command `" + *command + "`");
  }

  // The program's own commands need no grant, but the page origin like every other call: one
  // message from a foreign document would otherwise power the machine off.
  if (handler != nullptr) {
    if (caller.origin != kPageOrigin)
      return std::unexpected(*command + " not allowed from origin " + caller.origin);
    return handler;
  }
  const AccessDecision decision = DecideAccess(context.grants, *command, caller.window_label,
                                               caller.webview_label, caller.origin);
  if (!decision.allowed)
    return std::unexpected(decision.error);
  return nullptr;  // a window call, granted
}

Reply RunWindowCall(const PageBridgeContext& context, const Caller& caller,
                    const PostedMessage& message, const PageArgs& args) {
  const auto& command = std::get<std::string>(message.cmd);
  platform::Window* window = context.find_window(caller.window_label);
  if (window == nullptr) {
    return std::unexpected("window `" + caller.window_label + "` not found");
  }
  const WindowOperationContext window_context{*window, context.tray_hosted()};
  if (auto reply = RunWindowOperation(window_context, command, args)) {
    return *reply;
  }
  return std::unexpected("unknown command `" + command + "`");
}

}  // namespace

void HandlePageMessage(const PageBridgeContext& context, const Caller& caller,
                       const PostedMessage& message, const PageReply& reply) {
  const auto handler = CheckMessage(context, caller, message);
  if (!handler)
    return reply.Send(std::unexpected(handler.error()));
  // Only now, with the command known and let through, are its arguments converted.
  const PageArgs args = message.arguments.Read();
  if (*handler != nullptr)
    (**handler)(args, reply);
  else
    reply.Send(RunWindowCall(context, caller, message, args));
}

}  // namespace countdeck::bridge
