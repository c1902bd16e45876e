// Small PNG pictures for the tests, made with:
//   /usr/bin/python3 -c 'import zlib, struct
//   def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t +
//   d)) def png(w, h, rows): return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB",
//   w, h,
//       8, 6, 0, 0, 0)) + (chunk(b"IDAT", zlib.compress(rows, 9)) if rows else b"") +
//       chunk(b"IEND", b""))
//   print(png(2, 3, b"".join(b"\0" + b"\xff\x80\x00\xc0" * 2 for _ in range(3))).hex())
//   print((png(20000, 20000, b"")[:33] + struct.pack(">I", 4096) + b"IDAT").hex())'
#pragma once

#include <string_view>

namespace countdeck::test {

using namespace std::string_view_literals;

// 2 x 3 pixels, RGBA, every pixel (255, 128, 0, 192).
constexpr std::string_view kSmallPng =
    "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x02\x00\x00\x00\x03\x08\x06\x00\x00\x00"
    "\xb9\xea\xde\x81\x00\x00\x00\x11IDAT\x78\xda\x63\xf8\xdf\xc0\x70\x00\x84\x19\x30\x18\x00\xb9"
    "\xc1\x0d\x7b\x27\xd2\x95\x40\x00\x00\x00\x00IEND\xae\x42\x60\x82"sv;

// 41 bytes that declare 20000 x 20000 RGBA pixels (1.6 GB decoded), then begin the pixel data
// and end: a decoder makes room for the picture when the pixels begin.
constexpr std::string_view kHugeDeclaredPng =
    "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x4e\x20\x00\x00\x4e\x20\x08\x06\x00\x00\x00"
    "\xe3\x70\x46\x39\x00\x00\x10\x00IDAT"sv;

}  // namespace countdeck::test
