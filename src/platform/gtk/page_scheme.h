// The private page scheme: serves the embedded page files under the fixed page origin.
#pragma once

#include <webkit2/webkit2.h>

namespace countdeck::platform::gtk {

void RegisterPageScheme(WebKitWebContext* context);

}  // namespace countdeck::platform::gtk
