// The permission of a power action: the row's question, and the system's word checked.
#include "bridge/power_permission_command.h"

#include <algorithm>

#include "bridge/page_arguments.h"
#include "config/grants.h"
#include "power/power_commands.h"

namespace countdeck::bridge {
namespace {

constexpr std::string_view kUnknown = "unknown";
constexpr std::string_view kKnownAnswers[] = {"yes", "challenge", "no", "na"};

// The system's word if it is one of the known ones; anything else tells the page nothing.
std::string_view Checked(std::string_view answer) {
  const auto known = std::ranges::find(kKnownAnswers, answer);
  return known == std::end(kKnownAnswers) ? kUnknown : *known;
}

}  // namespace

CommandHandler PowerPermissionCommand(platform::PermissionAsker& permissions) {
  return [&permissions](const PageArgs& args, const PageReply& reply) {
    const auto action = StringArgument(args, "action", kPowerPermissionCommand);
    if (!action)
      return reply.Send(std::unexpected(action.error()));
    const auto table = PlatformPowerCommands();
    const auto row = std::ranges::find(table, *action, &PowerCommand::action);
    if (row == table.end())
      return reply.Send(std::unexpected(std::string("Unknown action")));
    if (row->permission_query.empty())
      return reply.Send(JsonString(kUnknown));
    permissions.Ask(row->permission_query, [reply](Result<std::string> answer) {
      reply.Send(JsonString(answer ? Checked(*answer) : kUnknown));
    });
  };
}

}  // namespace countdeck::bridge
