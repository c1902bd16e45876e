// The status bulb's picture through the decoder the light uses: a good picture's pixels, and a
// picture refused before the decoder makes room for it.
#include "platform/gtk/bulb_picture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "support/png_pictures.h"

namespace countdeck::platform::gtk {
namespace {

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(DecodeBulbPicture, AGoodPictureGivesItsPixels) {
  const auto pixbuf = DecodeBulbPicture(test::kSmallPng);
  ASSERT_TRUE(pixbuf) << pixbuf.error();
  GdkPixbuf* picture = pixbuf->get();
  EXPECT_EQ(gdk_pixbuf_get_width(picture), 2);
  EXPECT_EQ(gdk_pixbuf_get_height(picture), 3);
  ASSERT_TRUE(gdk_pixbuf_get_has_alpha(picture));
  const guchar* last = gdk_pixbuf_get_pixels(picture) + 2 * gdk_pixbuf_get_rowstride(picture) + 4;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(last), 4),
            std::string("\xff\x80\x00\xc0", 4));
}

TEST(DecodeBulbPicture, AHugeDeclaredSizeIsRefusedBeforeAnyRoomIsMadeForIt) {
  // 41 bytes declaring 20000 x 20000: a decoder given them makes 1.6 GB of room first.
  const long before = PeakResidentKiB();
  const auto pixbuf = DecodeBulbPicture(test::kHugeDeclaredPng);
  ASSERT_FALSE(pixbuf);
  EXPECT_NE(pixbuf.error().find("20000 x 20000 pixels, more than 1024"), std::string::npos)
      << pixbuf.error();
  EXPECT_LT(PeakResidentKiB() - before, 64 * 1024) << "KiB more at the peak";
}

TEST(DecodeBulbPicture, ABadPictureBehindAGoodHeaderIsTheDecodersError) {
  std::string png(test::kSmallPng);
  png[45] = static_cast<char>(png[45] ^ 0xff);  // inside the compressed pixels
  const auto pixbuf = DecodeBulbPicture(png);
  ASSERT_FALSE(pixbuf);
  EXPECT_NE(pixbuf.error().find("is not a PNG"), std::string::npos) << pixbuf.error();
}

}  // namespace
}  // namespace countdeck::platform::gtk
