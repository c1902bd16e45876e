// The page's power command: action -> fixed command line -> started process.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "power/power_commands.h"

namespace countdeck {

// Starts the command of this platform's table for the action, without waiting for it.
// Success: "Shutting down", "Restarting" or "Sleeping"; error: "Unknown action" or the
// system's text + " (os error N)".
std::expected<std::string, std::string> execute_action(std::string_view action);

// The same against a given table; execute_action uses PlatformPowerCommands().
std::expected<std::string, std::string> ExecuteAction(std::span<const PowerCommand> table,
                                                      std::string_view action);

}  // namespace countdeck
