// The page's power command: action -> fixed command line -> started process.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "power/power_commands.h"

namespace countdeck {

// Starts the table's command for the action (this platform's unless another table is given),
// without waiting for it. Success: "Shutting down", "Restarting" or "Sleeping"; error: "Unknown
// action" or the system's text + " (os error N)".
std::expected<std::string, std::string> StartPowerAction(
    std::string_view action, std::span<const PowerCommand> table = PlatformPowerCommands());

}  // namespace countdeck
