// The power command as the page calls it.
#include "bridge/command_table.h"

#include "bridge/page_arguments.h"
#include "config/grants.h"
#include "power/power_action.h"

namespace countdeck::bridge {

using platform::PageArgs;
using platform::PageReply;
using platform::Reply;

namespace {

// Runs the page's power command. PowerAction passes the "action" string to StartPowerAction, and
// an error from reading it or from starting becomes the reply; PowerActionCommand sends that one
// reply before it returns.
Reply PowerAction(const PageArgs& args) {
  const auto action = StringArgument(args, "action", kExecuteActionCommand);
  if (!action)
    return std::unexpected(action.error());
  auto status = StartPowerAction(*action);
  if (!status)
    return std::unexpected(std::move(status.error()));
  return JsonString(*status);
}

}  // namespace

void PowerActionCommand(const PageArgs& args, const PageReply& reply) {
  reply.Send(PowerAction(args));
}

}  // namespace countdeck::bridge
