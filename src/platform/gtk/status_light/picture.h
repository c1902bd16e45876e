// The status bulb's picture, from the page's PNG bytes to pixels.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <string_view>

#include "platform/gtk/gobject_ptr.h"
#include "support/result.h"

namespace countdeck::platform::gtk {

// The page's picture is a bulb and its halo; no sane one is larger on a side.
constexpr std::uint32_t kLargestLightPicturePixels = 1024;

// The decoded picture, or why not. Its size is read from the PNG's header and refused past
// kLargestLightPicturePixels before the decoder sees a byte: the decoder makes room for the size
// a header declares, whatever the data that follows.
Result<GObjectPtr<GdkPixbuf>> DecodeLightPicture(std::string_view png);

// A pixel at most this opaque changes the screen by at most 2 of 255 between the blink's full and
// lowest levels, which no one sees.
constexpr int kFaintestAlpha = 2;

// A rectangle of a picture's pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The smallest rectangle of `picture` that holds every pixel more opaque than kFaintestAlpha, in
// its pixels: all the light that a level change shows. Empty when there is none.
PixelRect VisibleBounds(const GdkPixbuf* picture);

}  // namespace countdeck::platform::gtk
