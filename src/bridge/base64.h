// Bytes the page sends as text: base64 and base64 data URLs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace countdeck::bridge {

// Standard base64 with its padding, nothing else in between; none for anything else.
std::optional<std::string> DecodeBase64(std::string_view text);

// The bytes of a "data:<media type>;base64,<data>" URL, the form a page's file reader makes; none
// for any other text.
std::optional<std::string> DataUrlBytes(std::string_view url);

}  // namespace countdeck::bridge
