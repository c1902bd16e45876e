// The power command as the page calls it.
#include "bridge/power_action_command.h"

#include "bridge/page_arguments.h"
#include "bridge/power_warning_command.h"
#include "power/power_action.h"
#include "power/power_answer.h"
#include "support/result.h"

namespace countdeck::bridge {

namespace {

// Answers the page; a power action that failed is also told to the desktop while nobody looks
// at the console (an unknown action is no power action).
void Answer(const PowerActionContext& context, std::string_view action, Result<std::string> answer,
            const PageReply& reply) {
  if (answer)
    return reply.Send(JsonString(*answer));
  const std::string_view name = PowerActionName(action);
  if (!name.empty() && context.tell_failure &&
      !(context.console_in_view && context.console_in_view())) {
    context.tell_failure({std::string(name) + " failed", answer.error()});
  }
  reply.Send(std::unexpected(std::move(answer.error())));
}

}  // namespace

CommandHandler PowerActionCommand(PowerActionContext context) {
  return [context](const PageArgs& args, const PageReply& reply) {
    const auto action = StringArgument(args, "action", kExecuteActionCommand);
    if (!action)
      return reply.Send(std::unexpected(action.error()));
    auto started = StartPowerCommand(*action);
    if (!started)
      return Answer(context, *action, std::unexpected(std::move(started.error())), reply);
    const PowerCommand& row = *started->row;
    // However long it takes: a command waiting on an authorisation prompt may still be refused
    // or cancelled after minutes, and the page holds its question open until then.
    context.children.Watch(started->pid, std::move(started->error_output),
                           [context, row, reply](platform::ChildEnd end) {
                             Answer(context, row.action,
                                    PowerCommandAnswer(row, end.wait_status, end.error_output),
                                    reply);
                           });
  };
}

}  // namespace countdeck::bridge
