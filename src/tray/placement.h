// Placing the window next to the tray icon or in the corner beside the panels.
#pragma once

#include "platform/geometry.h"
#include "platform/window.h"

namespace countdeck::tray {

// Centred on the icon, on the far side of the icon from the monitor's edge; then shown and focused.
void show_near_tray(platform::Window& window, const platform::Position& position,
                    const platform::Size& size);

// In the work area's corner beside the panels (the tray's likely place): below a top panel, above a
// bottom one, 10 pixels off it and 20 logical pixels in from the side, on the right unless a panel
// runs down the left edge. Where no panel leaves its mark on the work area, 20 x 60 logical pixels
// in from the monitor's bottom-right corner. Then shown and focused.
void show_at_corner(platform::Window& window);

}  // namespace countdeck::tray
