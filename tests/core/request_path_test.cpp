// Request path -> asset key: decoding, replacement of invalid UTF-8, the parts of a key.
#include "assets/request_path.h"

#include <gtest/gtest.h>

namespace countdeck {
namespace {

constexpr std::string_view kFffd = "\xEF\xBF\xBD";

TEST(PercentDecodeLossy, DecodesEscapesAndReplacesInvalidUtf8) {
  const std::string fffd(kFffd);
  const struct {
    std::string input;
    std::string expected;
  } cases[] = {
      {"/plain", "/plain"},
      {"/beep%2Dx", "/beep-x"},
      {"%2d%2D", "--"},
      {"%C3%BC", "\xC3\xBC"},
      {"%e2%82%ac", "\xE2\x82\xAC"},
      {"%F0%9F%94%8A", "\xF0\x9F\x94\x8A"},
      // Escapes that are not two hex digits stay as written.
      {"%", "%"},
      {"%2", "%2"},
      {"%G1", "%G1"},
      {"a%%41", "a%A"},
      // Invalid UTF-8: each maximal invalid piece becomes one U+FFFD.
      {"%FF", fffd},
      {"%C3", fffd},
      {"%C3x", fffd + "x"},
      {"%E2%82", fffd},
      {"%E2%82x", fffd + "x"},
      {"%C0%AF", fffd + fffd},                      // overlong "/" never becomes a separator
      {"%ED%A0%80", fffd + fffd + fffd},            // surrogate
      {"%F4%90%80%80", fffd + fffd + fffd + fffd},  // past U+10FFFF
      {"%80abc", fffd + "abc"},
      {"\xFF", fffd},  // raw bytes too
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PercentDecodeLossy(c.input), c.expected) << c.input;
  }
}

TEST(RequestKey, NamesTheKeyOfTheRequestedPath) {
  const struct {
    const char* request;
    const char* key;
  } cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"//", "/index.html"},
      {"/index.html/", "/index.html"},
      {"/a/b/", "/a/b"},
      {"/a//b", "/a/b"},
      {"/./a/./b", "/a/b"},
      {"/a/../b", "/a/../b"},  // kept as written: a key, not a file-system path
      {"/a%2Fb", "/a/b"},
      {"/a%20b", "/a b"},
      {"/A.TTF", "/A.TTF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RequestKey(c.request), c.key) << c.request;
  }
}

TEST(CandidateKeys, TryTheHtmlFileTheFolderIndexThenTheShell) {
  EXPECT_EQ(CandidateKeys("/settings"),
            (std::vector<std::string>{"/settings", "/settings.html", "/settings/index.html",
                                      "/index.html"}));
}

}  // namespace
}  // namespace countdeck
