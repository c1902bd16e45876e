// The status bulb's picture through the decoder the light uses: a good picture's pixels, a
// picture refused before the decoder makes room for it, and the part of it that a level change
// shows.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <array>
#include <initializer_list>
#include <string>

#include "fakes/png_pictures.h"
#include "platform/gtk/status_light/picture.h"

namespace countdeck::platform::gtk {
namespace {

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(DecodeLightPicture, AGoodPictureGivesItsPixels) {
  const auto pixbuf = DecodeLightPicture(test::kSmallPng);
  ASSERT_TRUE(pixbuf) << pixbuf.error();
  GdkPixbuf* picture = pixbuf->get();
  EXPECT_EQ(gdk_pixbuf_get_width(picture), 2);
  EXPECT_EQ(gdk_pixbuf_get_height(picture), 3);
  ASSERT_TRUE(gdk_pixbuf_get_has_alpha(picture));
  const guchar* last = gdk_pixbuf_get_pixels(picture) + 2 * gdk_pixbuf_get_rowstride(picture) + 4;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(last), 4),
            std::string("\xff\x80\x00\xc0", 4));
}

TEST(DecodeLightPicture, AHugeDeclaredSizeIsRefusedBeforeAnyRoomIsMadeForIt) {
  // 41 bytes declaring 20000 x 20000: a decoder given them makes 1.6 GB of room first.
  const long before = PeakResidentKiB();
  const auto pixbuf = DecodeLightPicture(test::kHugeDeclaredPng);
  ASSERT_FALSE(pixbuf);
  EXPECT_NE(pixbuf.error().find("20000 x 20000 pixels, more than 1024"), std::string::npos)
      << pixbuf.error();
  EXPECT_LT(PeakResidentKiB() - before, 64 * 1024) << "KiB more at the peak";
}

TEST(DecodeLightPicture, ABadPictureBehindAGoodHeaderIsTheDecodersError) {
  std::string png(test::kSmallPng);
  png[45] = static_cast<char>(png[45] ^ 0xff);  // inside the compressed pixels
  const auto pixbuf = DecodeLightPicture(png);
  ASSERT_FALSE(pixbuf);
  EXPECT_NE(pixbuf.error().find("is not a PNG"), std::string::npos) << pixbuf.error();
}

// A 7 x 5 transparent picture with the given alpha at each point.
GObjectPtr<GdkPixbuf> Faint(std::initializer_list<std::array<int, 3>> points) {
  auto picture = AdoptRef(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 7, 5));
  gdk_pixbuf_fill(picture.get(), 0xff000000);
  for (const auto& [x, y, alpha] : points)
    gdk_pixbuf_get_pixels(picture.get())[y * gdk_pixbuf_get_rowstride(picture.get()) + x * 4 + 3] =
        static_cast<guchar>(alpha);
  return picture;
}

TEST(VisibleBounds, HoldsEveryPixelALevelChangeShowsAndNoFainterOne) {
  struct Case {
    const char* what;
    GObjectPtr<GdkPixbuf> picture;
    PixelRect bounds;
  };
  const Case cases[] = {
      {"a faint fringe left out", Faint({{0, 0, 2}, {6, 4, 1}, {3, 2, 255}}), {3, 2, 1, 1}},
      {"the faintest that shows, at the corners", Faint({{1, 0, 3}, {5, 4, 3}}), {1, 0, 5, 5}},
      {"nothing to show", Faint({{2, 2, 2}}), {0, 0, 0, 0}},
      {"no alpha at all",
       AdoptRef(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 7, 5)),
       {0, 0, 7, 5}},
  };
  for (const Case& c : cases) {
    const PixelRect bounds = VisibleBounds(c.picture.get());
    EXPECT_TRUE(bounds == c.bounds) << c.what << ": " << bounds.x << "," << bounds.y << " "
                                    << bounds.width << " x " << bounds.height;
  }
}

}  // namespace
}  // namespace countdeck::platform::gtk
