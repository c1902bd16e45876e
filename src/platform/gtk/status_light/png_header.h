// The size a PNG picture declares, read from its header alone, so that a picture too large to
// hold is refused before any decoder allocates room for it.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "support/result.h"

namespace countdeck {

struct PngSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  bool operator==(const PngSize&) const = default;
};

// The width and height of the header chunk (IHDR), which a PNG must begin with right after its
// signature; an error naming what is wrong when the bytes do not begin so, when a side is 0 or
// past what PNG allows, or when a side is over `largest` pixels.
Result<PngSize> ReadPngSize(std::string_view png, std::uint32_t largest);

}  // namespace countdeck
