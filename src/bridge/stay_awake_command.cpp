// Holding the machine awake, as the page asks.
#include "bridge/stay_awake_command.h"

#include "bridge/page_arguments.h"

namespace countdeck::bridge {

// Reads one boolean and holds or releases the platform's stay-awake accordingly; a bad argument is
// refused with neither called. The handler keeps a reference, so the object must outlive it.
CommandHandler StayAwakeCommand(platform::StayAwake& stay_awake) {
  return [&stay_awake](const PageArgs& args, const PageReply& reply) {
    const auto awake = BooleanArgument(args, "awake", kStayAwakeCommand);
    if (!awake)
      return reply.Send(std::unexpected(awake.error()));
    if (*awake)
      stay_awake.Hold(kStayAwakeReason);
    else
      stay_awake.Release();
    reply.Send(std::string("null"));
  };
}

}  // namespace countdeck::bridge
