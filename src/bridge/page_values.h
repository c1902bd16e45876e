// Texts about page values: type names for error texts, JSON for replies.
#pragma once

#include <string>
#include <string_view>

#include "platform/page_message.h"

namespace countdeck::bridge {

// The page's message and the reply, as the view hands them over.
using platform::Caller;
using platform::JsArray;
using platform::JsNull;
using platform::JsObject;
using platform::JsOther;
using platform::JsUndefined;
using platform::JsValue;
using platform::kLongestCommandName;
using platform::PageArgs;
using platform::PageReply;
using platform::PostedArgs;
using platform::PostedMessage;
using platform::Reply;

// The name of a value's type, as the page's script would call it.
std::string JsTypeName(const JsValue& value);

// A JSON string literal holding the text.
std::string JsonString(std::string_view text);

// The shortest text that reads back as `value`, as JSON and error texts write a number.
std::string NumberText(double value);

}  // namespace countdeck::bridge
