// Texts about page values: type names for error texts, JSON for replies.
#pragma once

#include <string>
#include <string_view>

#include "bridge/page_message.h"

namespace countdeck::bridge {

// The name of a value's type, as the page's script would call it.
std::string JsTypeName(const JsValue& value);

// A JSON string literal holding the text.
std::string JsonString(std::string_view text);

// The shortest text that reads back as `value`, as JSON and error texts write a number.
std::string NumberText(double value);

}  // namespace countdeck::bridge
