// RGBA -> network-order ARGB32, pixel by pixel.
#include "platform/gtk/icon_pixels.h"

namespace countdeck::platform::gtk {

// Builds the result bytewise, so the machine's own byte order never matters.
std::vector<std::uint8_t> ArgbPixels(std::span<const std::uint8_t> rgba) {
  std::vector<std::uint8_t> argb;
  argb.reserve(rgba.size() - rgba.size() % 4);
  // Adding to i avoids unsigned wrap-around in size() - 3 when fewer than three bytes come.
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    argb.insert(argb.end(), {rgba[i + 3], rgba[i], rgba[i + 1], rgba[i + 2]});
  }
  return argb;
}

}  // namespace countdeck::platform::gtk
