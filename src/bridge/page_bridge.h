// Every page call: check the message, decide access, then run the command or window operation.
#pragma once

#include <functional>
#include <string_view>

#include "bridge/command_table.h"
#include "bridge/page_values.h"
#include "config/grants.h"
#include "platform/window.h"

namespace countdeck::bridge {

struct PageBridgeContext {
  const GrantTable& grants;
  const CommandTable& commands;
  std::function<platform::Window*(std::string_view label)> find_window;
  std::function<bool()> tray_hosted;
};

// Answers through `reply`: at once, or later for a command that waits on the desktop.
void HandlePageMessage(const PageBridgeContext& context, const Caller& caller,
                       const PostedMessage& message, const PageReply& reply);

}  // namespace countdeck::bridge
