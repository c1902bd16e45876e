// Power warnings as desktop notifications (org.freedesktop.Notifications over GDBus).
#pragma once

#include <memory>
#include <string>

#include "config/window_icon.h"
#include "platform/desktop_warnings.h"

namespace countdeck::platform::gtk {

// `icon_name` names the installed program icon; the compiled-in icon goes along as image data,
// so the notification shows the program's icon also where it is not installed.
std::unique_ptr<DesktopWarnings> CreateDesktopNotifications(const WindowIcon& icon,
                                                            std::string app_name,
                                                            std::string icon_name);

}  // namespace countdeck::platform::gtk
