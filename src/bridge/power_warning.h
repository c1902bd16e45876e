// The words of the desktop warning before a power action, and of a power action's name.
#pragma once

#include <string_view>

#include "platform/desktop_warnings.h"
#include "support/result.h"

namespace countdeck::bridge {

// "Shutdown", "Restart" or "Sleep"; empty for any other action.
std::string_view PowerActionName(std::string_view action);

// The warning for a power action due in `seconds`: "Shutdown in 30 s" and a line on what follows;
// "Unknown action" for any other.
Result<platform::PowerWarning> PowerWarningFor(std::string_view action, int seconds);

}  // namespace countdeck::bridge
