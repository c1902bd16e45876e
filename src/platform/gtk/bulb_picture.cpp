// The header check, then the PNG decoder.
#include "platform/gtk/bulb_picture.h"

#include <string>

#include "assets/png_header.h"

namespace countdeck::platform::gtk {

// Turns PNG bytes into a pixbuf the caller owns, or an error text saying which stage failed. The
// size read up front does double duty: a refusal there ends the call before any decoder exists,
// and the decoded picture is later held against it.
Result<GObjectPtr<GdkPixbuf>> DecodeBulbPicture(std::string_view png) {
  const auto size = ReadPngSize(png, kLargestBulbPicturePixels);
  if (!size)
    return std::unexpected("the bulb's picture is refused: " + size.error());
  g_autoptr(GError) error = nullptr;
  auto loader = AdoptRef(gdk_pixbuf_loader_new_with_type("png", &error));
  if (!loader)
    return std::unexpected(std::string("no PNG decoder: ") + error->message);
  // Closing tells the loader that no more bytes follow, so a failure may surface only there; it is
  // skipped when the write already failed.
  const bool read =
      gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(),
                              &error) &&
      gdk_pixbuf_loader_close(loader.get(), &error);
  if (!read) {
    // A loader must be closed before its last reference goes. The null keeps the first failure's
    // message for the return below.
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
  // The loader owns the pixbuf and goes at return, so the result needs its own reference.
  return AddRef(pixbuf);
}

}  // namespace countdeck::platform::gtk
