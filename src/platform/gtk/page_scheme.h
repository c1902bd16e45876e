// The private page scheme: serves the embedded page files under the fixed page origin.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace countdeck::platform::gtk {

// Every response carries the policy as its Content-Security-Policy header.
void RegisterPageScheme(WebKitWebContext* context, const std::string& content_security_policy);

}  // namespace countdeck::platform::gtk
