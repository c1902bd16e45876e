// The page's message as the host reads it out of the engine's value, and the answer it returns.
#pragma once

#include <webkit2/webkit2.h>

#include "platform/page_message.h"

namespace countdeck::platform::gtk {

// The message's shape and command name now; its arguments when the bridge asks for them.
PostedMessage ReadPostedMessage(JSCValue* value);

// The answer to the message `value` came in: a JSON text made a value in the message's script
// context, or an error text. It may come later (a command that waits on the desktop), so the
// reply and that context are kept until then.
PageReply ReplyTo(WebKitScriptMessageReply* reply, JSCValue* value);

}  // namespace countdeck::platform::gtk
