// A PNG's declared size, read from its header: good pictures, and each way the bytes can fail to
// begin as a PNG or declare too much.
#include "platform/gtk/status_light/png_header.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/png_pictures.h"

namespace countdeck {
namespace {

using test::kHugeDeclaredPng;
using test::kSmallPng;

// The small picture with `bytes` written over it from `at`.
std::string Changed(std::size_t at, std::string_view bytes) {
  std::string png(kSmallPng);
  return png.replace(at, bytes.size(), bytes);
}

TEST(ReadPngSize, AGoodPictureWithinTheLimit) {
  EXPECT_EQ(ReadPngSize(kSmallPng, 1024), (PngSize{2, 3}));
  EXPECT_EQ(ReadPngSize(kSmallPng, 3), (PngSize{2, 3}));  // the limit itself is allowed
  // The size is read from the header alone: the rest may be anything.
  EXPECT_EQ(ReadPngSize(kSmallPng.substr(0, 33), 1024), (PngSize{2, 3}));
}

TEST(ReadPngSize, RefusesWhatDoesNotBeginAsAPngOrDeclaresTooMuch) {
  using namespace std::string_literals;
  using namespace std::string_view_literals;
  const struct {
    const char* what;
    std::string png;
    std::string error;  // a part of the error text
  } cases[] = {
      {"nothing", "", "a PNG cut short: 0 bytes"},
      {"the signature alone", std::string(kSmallPng.substr(0, 8)), "cut short: 8 bytes"},
      {"the header cut short", std::string(kSmallPng.substr(0, 32)), "needs 33"},
      {"a JPEG", "\xff\xd8\xff\xe0\x00\x10JFIF"s, "not the PNG signature"},
      {"text", "PNG!", "not the PNG signature"},
      {"a signature with a bad byte", Changed(6, "\x0a"), "not the PNG signature"},
      {"a short piece of another file", "\x89PNX", "not the PNG signature"},
      {"another chunk first", Changed(12, "IDAT"), "does not begin with its 13-byte header"},
      {"a header of another length", Changed(8, "\x00\x00\x00\x0e"sv),
       "does not begin with its 13-byte header"},
      {"no width", Changed(16, "\x00\x00\x00\x00"sv), "declares 0 x 3 pixels"},
      {"no height", Changed(20, "\x00\x00\x00\x00"sv), "declares 2 x 0 pixels"},
      {"a side past PNG's bound", Changed(16, "\x80\x00\x00\x00"sv), "declares 2147483648 x 3"},
      {"20000 x 20000", std::string(kHugeDeclaredPng), "20000 x 20000 pixels, more than 1024"},
      {"one pixel too wide", Changed(16, "\x00\x00\x04\x01"sv), "1025 x 3 pixels, more than 1024"},
      {"one pixel too tall", Changed(20, "\x00\x00\x04\x01"sv), "2 x 1025 pixels, more than 1024"},
  };
  for (const auto& c : cases) {
    const auto size = ReadPngSize(c.png, 1024);
    ASSERT_FALSE(size) << c.what;
    EXPECT_NE(size.error().find(c.error), std::string::npos) << c.what << ": " << size.error();
  }
}

}  // namespace
}  // namespace countdeck
