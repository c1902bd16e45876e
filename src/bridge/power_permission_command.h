// The page's question, when a power sequence is engaged, whether the action may run here.
#pragma once

#include <string_view>

#include "bridge/command_table.h"
#include "platform/permission_asker.h"

namespace countdeck::bridge {

inline constexpr std::string_view kPowerPermissionCommand = "power_permission";

// `power_permission` { action }: "yes", "challenge" (allowed after authorisation), "no", "na"
// (not available on this machine), or "unknown" where the system gives no answer (no logind):
// the page arms as before then. An action of no table row: the error "Unknown action".
CommandHandler PowerPermissionCommand(platform::PermissionAsker& permissions);

}  // namespace countdeck::bridge
