// The private page scheme: serves the embedded page files under the fixed page origin.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace countdeck::platform::gtk {

void RegisterPageScheme(WebKitWebContext* context);

// Whether the address lies on the page origin.
bool IsPageOrigin(std::string_view uri);

// "scheme://host[:port]" of the address, or "null" when it has no host.
std::string OriginOf(std::string_view uri);

}  // namespace countdeck::platform::gtk
