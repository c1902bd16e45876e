// The page's power command: the command started, its end awaited, a failure told.
#pragma once

#include <functional>
#include <string_view>

#include "bridge/command_table.h"
#include "platform/child_watcher.h"
#include "platform/desktop_warnings.h"

namespace countdeck::bridge {

class PlannedMoment;

struct PowerActionContext {
  platform::ChildWatcher& children;
  std::function<bool()> console_in_view;
  // Tells the desktop of a failure ("Shutdown failed" and why) while nobody looks at the console.
  std::function<void(const platform::PowerWarning& failure)> tell_failure;
};

// Starts the power action and calls `answered` once its command has ended, however long it runs
// (it may wait on an authorisation prompt): the row's status text, or why it failed ("systemctl
// poweroff failed with exit status 1: Access denied"), which is also told to the desktop while
// nobody looks at the console.
void StartPowerAction(const PowerActionContext& context, std::string_view action,
                      std::function<void(Reply)> answered);

inline constexpr std::string_view kExecuteActionCommand = "execute_action";
// `execute_action` { action }: runs the power action (or joins the one the host ran at the
// planned moment) and answers when its command has ended.
CommandHandler PowerActionCommand(PlannedMoment& moment);

}  // namespace countdeck::bridge
