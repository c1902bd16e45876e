// The header check, then the PNG decoder.
#include "platform/gtk/status_light/picture.h"

#include <algorithm>
#include <string>

#include "platform/gtk/status_light/png_header.h"

namespace countdeck::platform::gtk {

// Decodes the bulb's picture and finds the part of it worth drawing. DecodeLightPicture checks the
// declared size, decodes, then compares the two sizes; VisibleBounds scans the decoded pixels for
// the rectangle that holds the light.
Result<GObjectPtr<GdkPixbuf>> DecodeLightPicture(std::string_view png) {
  const auto size = ReadPngSize(png, kLargestLightPicturePixels);
  if (!size)
    return std::unexpected("the bulb's picture is refused: " + size.error());
  g_autoptr(GError) error = nullptr;
  auto loader = AdoptRef(gdk_pixbuf_loader_new_with_type("png", &error));
  if (!loader)
    return std::unexpected(std::string("no PNG decoder: ") + error->message);
  const bool read =
      gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(),
                              &error) &&
      gdk_pixbuf_loader_close(loader.get(), &error);
  if (!read) {
    // A loader must be closed before its last reference goes, even after a failure. The null
    // leaves `error` with the first cause, reported next.
    gdk_pixbuf_loader_close(loader.get(), nullptr);
    return std::unexpected(std::string("the bulb's picture is not a PNG: ") + error->message);
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  // The decoder's size agrees with the header's; a mismatch is not a picture to trust.
  if (pixbuf == nullptr ||
      static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf)) != size->width ||
      static_cast<std::uint32_t>(gdk_pixbuf_get_height(pixbuf)) != size->height) {
    return std::unexpected(std::string("the bulb's picture is empty or not the size it declares"));
  }
  // The loader owns the pixbuf and goes at return, so the caller needs a reference of its own.
  return AddRef(pixbuf);
}

PixelRect VisibleBounds(const GdkPixbuf* picture) {
  const int width = gdk_pixbuf_get_width(picture);
  const int height = gdk_pixbuf_get_height(picture);
  // Without alpha every pixel is opaque, and the scan's fourth byte would belong to the next
  // pixel.
  if (!gdk_pixbuf_get_has_alpha(picture))
    return {0, 0, width, height};
  const int rowstride = gdk_pixbuf_get_rowstride(picture);
  const int channels = gdk_pixbuf_get_n_channels(picture);
  const guchar* pixels = gdk_pixbuf_read_pixels(picture);
  int left = width;
  int top = height;
  int right = 0;
  int bottom = 0;
  for (int y = 0; y < height; ++y) {
    const guchar* row = pixels + static_cast<std::ptrdiff_t>(y) * rowstride;
    for (int x = 0; x < width; ++x) {
      if (row[x * channels + 3] <= kFaintestAlpha)
        continue;
      left = std::min(left, x);
      top = std::min(top, y);
      // `right` and `bottom` lie one past the last kept pixel: a lone one at x = 5 gives left 5,
      // right 6, width 1.
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  // A kept pixel makes `right` at least 1, so 0 means none was found; `left` is then still
  // `width`, and the subtraction below would go negative.
  if (right == 0)
    return {0, 0, 0, 0};
  return {left, top, right - left, bottom - top};
}

}  // namespace countdeck::platform::gtk
