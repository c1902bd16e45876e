// Every page call: check the message, decide access, then run the command or window operation.
#pragma once

#include <functional>
#include <string_view>

#include "app/command_table.h"
#include "app/page_values.h"
#include "config/grants.h"
#include "platform/window.h"

namespace countdeck::app {

using platform::Caller;
using platform::JsObject;
using platform::JsValue;
using platform::PageArgs;
using platform::PostedMessage;
using platform::Reply;

struct PageBridgeContext {
  const GrantTable& grants;
  const CommandTable& commands;
  std::function<platform::Window*(std::string_view label)> find_window;
  std::function<bool()> tray_hosted;
};

Reply HandlePageMessage(const PageBridgeContext& context, const Caller& caller,
                        const PostedMessage& message);

}  // namespace countdeck::app
