// The power command as the page calls it.
#include "bridge/power_action_command.h"

#include "bridge/page_arguments.h"
#include "bridge/planned_moment.h"
#include "bridge/power_warning.h"
#include "power/power_action.h"
#include "power/power_answer.h"
#include "support/result.h"

namespace countdeck::bridge {

namespace {

// A power action that failed is also told to the desktop while nobody looks at the console (an
// unknown action is no power action).
Reply Told(const PowerActionContext& context, std::string_view action, Result<std::string> answer) {
  if (answer)
    return JsonString(*answer);
  const std::string_view name = PowerActionName(action);
  if (!name.empty() && context.tell_failure &&
      !(context.console_in_view && context.console_in_view())) {
    context.tell_failure({std::string(name) + " failed", answer.error()});
  }
  return std::unexpected(std::move(answer.error()));
}

}  // namespace

void StartPowerAction(const PowerActionContext& context, std::string_view action,
                      std::function<void(Reply)> answered) {
  auto started = StartPowerCommand(action);
  if (!started)
    return answered(Told(context, action, std::unexpected(std::move(started.error()))));
  const PowerCommand& row = *started->row;
  // However long it takes: a command waiting on an authorisation prompt may still be refused
  // or cancelled after minutes, and the page holds its question open until then.
  context.children.Watch(
      started->pid, std::move(started->error_output),
      [context, row, answered = std::move(answered)](platform::ChildEnd end) {
        answered(
            Told(context, row.action, PowerCommandAnswer(row, end.wait_status, end.error_output)));
      });
}

CommandHandler PowerActionCommand(PlannedMoment& moment) {
  return [&moment](const PageArgs& args, const PageReply& reply) {
    const auto action = StringArgument(args, "action", kExecuteActionCommand);
    if (!action)
      return reply.Send(std::unexpected(action.error()));
    moment.RunPowerAction(*action, reply);
  };
}

}  // namespace countdeck::bridge
