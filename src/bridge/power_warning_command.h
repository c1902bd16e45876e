// The page's request for a desktop warning before a power action.
#pragma once

#include <string_view>

#include "bridge/command_table.h"
#include "platform/desktop_warnings.h"
#include "support/result.h"

namespace countdeck::bridge {

// "Shutdown", "Restart" or "Sleep"; empty for any other action.
std::string_view PowerActionName(std::string_view action);

// The warning for a power action due in `seconds`: "Shutdown in 30 s" and a line on what follows.
Result<platform::PowerWarning> PowerWarningFor(std::string_view action, double seconds);

inline constexpr std::string_view kPowerWarningCommand = "power_warning";
// `power_warning` { action, seconds }: shows the warning and answers when it is gone: "abort"
// when the user chose its Abort action, else "dismissed" or "withdrawn". { action: "none" }
// takes a shown warning back and answers "withdrawn" at once.
CommandHandler PowerWarningCommand(platform::DesktopWarnings& warnings);

}  // namespace countdeck::bridge
