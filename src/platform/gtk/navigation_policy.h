// Keeps the view on the page origin: other navigations are refused, no new windows open, and
// external link clicks go to the desktop's default handler.
#pragma once

#include <webkit2/webkit2.h>

namespace countdeck::platform::gtk {

void LockNavigation(WebKitWebView* web_view);

}  // namespace countdeck::platform::gtk
