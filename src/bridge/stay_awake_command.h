// The page's request to keep the machine awake while a sequence runs.
#pragma once

#include <string_view>

#include "bridge/command_table.h"
#include "platform/stay_awake.h"

namespace countdeck::bridge {

// Why the desktop is asked, as its inhibitor lists show it.
inline constexpr std::string_view kStayAwakeReason = "A countdown is running";

inline constexpr std::string_view kStayAwakeCommand = "stay_awake";
// `stay_awake` { awake }: true holds the machine awake, false lets it go; answers null at once
// (the desktop is asked in the background, and a desktop that cannot be asked changes nothing).
CommandHandler StayAwakeCommand(platform::StayAwake& stay_awake);

}  // namespace countdeck::bridge
