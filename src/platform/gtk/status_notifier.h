// The tray icon: a StatusNotifierItem on the session bus with its menu exported by dbusmenu.
#pragma once

#include <memory>
#include <vector>

#include "config/window_icon.h"
#include "platform/tray_icon.h"
#include "support/result.h"

namespace countdeck::platform::gtk {

// Without a session bus there is no tray: the icon then reports no host and says so on stderr.
Result<std::unique_ptr<TrayIcon>> CreateStatusNotifier(const WindowIcon& icon,
                                                       const std::vector<MenuItem>& menu,
                                                       TrayHandlers handlers);

}  // namespace countdeck::platform::gtk
