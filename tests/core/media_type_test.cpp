// Media types: the bytes' signature first, then the extension; SVG always by extension.
#include "assets/media_type.h"

#include <gtest/gtest.h>

#include <string>

namespace countdeck {
namespace {

using namespace std::string_literals;

TEST(MediaTypeFor, SignatureFirstThenExtension) {
  const std::string wav = "RIFF\x24\x00\x00\x00WAVEfmt "s;
  const std::string ttf = "\x00\x01\x00\x00\x00\x0b"s;
  const struct {
    const char* path;
    std::string bytes;
    const char* expected;
  } cases[] = {
      {"/a.wav", wav, "audio/x-wav"},
      {"/a.txt", wav, "audio/x-wav"},  // the bytes win over the extension
      {"/a", wav, "audio/x-wav"},
      {"/f.TTF", ttf, "application/font-sfnt"},
      {"/f.bin", "true\x00\x0b"s, "application/font-sfnt"},
      {"/index.html", "<!DOCTYPE html>\n<html>", "text/html"},
      {"/index.html", "\n  <!doctype html><html>", "text/html"},
      {"/page.js", "<html><body></body></html>", "text/html"},
      {"/x", "<!-- note -->", "text/html"},
      {"/x", "<p>", "text/html"},
      {"/x.css", "<pre>", "text/css"},  // "<p" must end the tag name
      {"/main.js", "const a = 1;", "text/javascript"},
      {"/main.mjs", "export {};", "text/javascript"},
      {"/s.css", "body { color: red }", "text/css"},
      {"/s.CSS", "body { color: red }", "text/css"},
      {"/p.html", "plain words", "text/html"},
      {"/d.json", "{}", "application/json"},
      {"/i.png", "\x89PNG\r\n\x1a\n"s, "image/png"},
      {"/unknown.xyz", "\x01\x02\x03"s, "application/octet-stream"},
      {"/noextension", "words", "application/octet-stream"},
      {"/dir.v2/noextension", "words", "application/octet-stream"},
      // SVG by extension, even though it reads as markup.
      {"/kiln.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
      {"/missing.svg", "<!doctype html><html>", "image/svg+xml"},
      {"/empty.js", "", "text/javascript"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MediaTypeFor(c.path, c.bytes), c.expected) << c.path << " " << c.bytes;
  }
}

}  // namespace
}  // namespace countdeck
