// Keeps the view on the page origin: other navigations are refused, no new windows open, and
// external link clicks go to the desktop's default handler.
#pragma once

#include <webkit2/webkit2.h>

namespace countdeck::platform::gtk {

// With `open_external_links`, allowed link clicks go to the desktop's default handler; without,
// they go nowhere.
void LockNavigation(WebKitWebView* web_view, bool open_external_links);

}  // namespace countdeck::platform::gtk
