// The icon's pixels as the tray's pixmap carries them.
#include "platform/gtk/icon_pixels.h"

#include <gtest/gtest.h>

namespace countdeck::platform::gtk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Alpha moves from last to first and the colours keep their values: the transparent pixel still
// carries 10 20 30, not zeros. Six bytes hold one whole pixel, so 5 and 6 are left out of the
// result.
TEST(ArgbPixels, EachPixelBecomesAlphaRedGreenBlue) {
  const struct {
    const char* what;
    Bytes rgba;
    Bytes argb;
  } cases[] = {
      {"no pixels", {}, {}},
      {"opaque orange", {0xff, 0x8c, 0x00, 0xff}, {0xff, 0xff, 0x8c, 0x00}},
      {"transparent", {0x10, 0x20, 0x30, 0x00}, {0x00, 0x10, 0x20, 0x30}},
      {"two pixels in order", {1, 2, 3, 4, 5, 6, 7, 8}, {4, 1, 2, 3, 8, 5, 6, 7}},
      {"a partial pixel is dropped", {1, 2, 3, 4, 5, 6}, {4, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ArgbPixels(c.rgba), c.argb) << c.what;
  }
}

}  // namespace
}  // namespace countdeck::platform::gtk
