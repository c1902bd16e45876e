// Addresses against the page origin: which requests and callers come from the console's page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace countdeck {

// Whether the address lies on the page origin: the page scheme and host, no port, no user.
bool IsPageOrigin(std::string_view uri);

// The path of an address on the page origin, still percent-encoded ("/index.html"); none for any
// other address.
std::optional<std::string> PagePathOf(std::string_view uri);

// "scheme://host[:port]" of the address, or "null" when it has no host.
std::string OriginOf(std::string_view uri);

}  // namespace countdeck
