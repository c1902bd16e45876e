// Reads a PNG's signature and header chunk by their fixed layout; nothing past them.
#include "platform/gtk/status_light/png_header.h"

#include <cstddef>

#include "support/result.h"

namespace countdeck {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kHeaderType = "IHDR";
constexpr std::uint32_t kHeaderLength = 13;
// Signature, then the chunk's length, type, width and height.
constexpr std::size_t kLengthAt = kSignature.size();
constexpr std::size_t kTypeAt = kLengthAt + 4;
constexpr std::size_t kWidthAt = kTypeAt + 4;
constexpr std::size_t kHeightAt = kWidthAt + 4;
// The header's data and its check sum complete the chunk.
constexpr std::size_t kHeaderEnd = kTypeAt + 4 + kHeaderLength + 4;
// PNG's own bound on a side (and on a chunk's length).
constexpr std::uint32_t kLargestPngSide = 0x7fffffff;

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

Result<PngSize> ReadPngSize(std::string_view png, std::uint32_t largest) {
  if (png.substr(0, kSignature.size()) != kSignature.substr(0, png.size()))
    return std::unexpected(std::string("not a PNG: its first bytes are not the PNG signature"));
  if (png.size() < kHeaderEnd) {
    return std::unexpected("a PNG cut short: " + std::to_string(png.size()) +
                           " bytes, its header needs " + std::to_string(kHeaderEnd));
  }
  if (png.substr(kTypeAt, 4) != kHeaderType || BigEndian32(png, kLengthAt) != kHeaderLength)
    return std::unexpected(std::string("not a PNG: it does not begin with its 13-byte header"));
  const PngSize size{BigEndian32(png, kWidthAt), BigEndian32(png, kHeightAt)};
  if (size.width == 0 || size.height == 0 || size.width > kLargestPngSide ||
      size.height > kLargestPngSide) {
    return std::unexpected("not a PNG: its header declares " + std::to_string(size.width) + " x " +
                           std::to_string(size.height) + " pixels");
  }
  if (size.width > largest || size.height > largest) {
    return std::unexpected("a PNG of " + std::to_string(size.width) + " x " +
                           std::to_string(size.height) + " pixels, more than " +
                           std::to_string(largest) + " on a side");
  }
  return size;
}

}  // namespace countdeck
