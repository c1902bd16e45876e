// The page's power command: action -> fixed command line -> started process, whose standard
// error the caller reads to tell the page why the command failed.
#pragma once

#include <sys/types.h>

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "power/power_commands.h"
#include "support/result.h"
#include "support/unique_fd.h"

namespace countdeck {

struct StartedPowerCommand {
  pid_t pid = 0;          // the caller waits for it: nothing else reaps it
  UniqueFd error_output;  // read end of the command's standard error, non-blocking
  const PowerCommand* row = nullptr;
};

// Starts the table's command for the action (this platform's unless another table is given).
// Error: "Unknown action" (nothing started) or the system's text + " (os error N)".
Result<StartedPowerCommand> StartPowerCommand(
    std::string_view action, std::span<const PowerCommand> table = PlatformPowerCommands());

}  // namespace countdeck
