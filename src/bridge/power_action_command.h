// The page's power command: the command started, its end awaited, a failure told.
#pragma once

#include <functional>
#include <string_view>

#include "bridge/command_table.h"
#include "platform/child_watcher.h"
#include "platform/desktop_warnings.h"

namespace countdeck::bridge {

struct PowerActionContext {
  platform::ChildWatcher& children;
  std::function<bool()> console_in_view;
  // Tells the desktop of a failure ("Shutdown failed" and why) while nobody looks at the console.
  std::function<void(const platform::PowerWarning& failure)> tell_failure;
};

inline constexpr std::string_view kExecuteActionCommand = "execute_action";
// `execute_action` { action }: starts the power action and answers when its command has ended,
// however long it runs (it may wait on an authorisation prompt): the row's status text, or why it
// failed ("systemctl poweroff failed with exit status 1: Access denied").
CommandHandler PowerActionCommand(PowerActionContext context);

}  // namespace countdeck::bridge
