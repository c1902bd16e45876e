// The icon's pixels as the tray's pixmap property carries them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace countdeck::platform::gtk {

// RGBA rows as ARGB32 in network byte order: each pixel's bytes become alpha, red, green, blue.
// A trailing partial pixel is dropped.
std::vector<std::uint8_t> ArgbPixels(std::span<const std::uint8_t> rgba);

}  // namespace countdeck::platform::gtk
