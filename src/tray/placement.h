// Placing the window next to the tray icon or at the bottom-right corner of its monitor.
#pragma once

#include "platform/geometry.h"
#include "platform/window.h"

namespace countdeck::tray {

// Centred on the icon, on the far side of the icon from the monitor's edge; then shown and focused.
void show_near_tray(platform::Window& window, const platform::Position& position,
                    const platform::Size& size);

// 20 x 60 logical pixels in from the monitor's bottom-right corner; then shown and focused.
void show_at_corner(platform::Window& window);

}  // namespace countdeck::tray
