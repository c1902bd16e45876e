// Any bytes as the status bulb's picture, through the decoding the host's light does: the header
// check, then the PNG decoder. What must hold: a picture whose header is refused never reaches
// the decoder's output, a decoded picture has exactly the size its header declares, and no size
// past the light's bound is ever decoded. scripts/test-hardened runs this target with a small
// allocation limit, so a decoder making room for a huge declared size fails it at once.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/gtk/status_light/picture.h"
#include "platform/gtk/status_light/png_header.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bulb picture: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using countdeck::platform::gtk::kLargestLightPicturePixels;
  const std::string_view png(reinterpret_cast<const char*>(data), size);
  const auto header = countdeck::ReadPngSize(png, kLargestLightPicturePixels);
  const auto picture = countdeck::platform::gtk::DecodeLightPicture(png);
  if (!picture) {
    if (picture.error().empty())
      Fail("a refusal without a reason");
    return 0;
  }
  if (!header)
    Fail("a picture its header refuses was decoded");
  if (header->width > kLargestLightPicturePixels || header->height > kLargestLightPicturePixels)
    Fail("a picture past the bound was accepted");
  if (static_cast<std::uint32_t>(gdk_pixbuf_get_width(picture->get())) != header->width ||
      static_cast<std::uint32_t>(gdk_pixbuf_get_height(picture->get())) != header->height) {
    Fail("the decoded size is not the declared one");
  }
  return 0;
}
