// The default 32 x 32 window icon, compiled in as raw RGBA (rows from the top).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace countdeck {

struct WindowIcon {
  int width = 32;
  int height = 32;
  std::span<const std::uint8_t> rgba;  // width * height * 4 bytes

  // Whether the pixels fill the square exactly; an incomplete icon is never shown.
  bool IsComplete() const {
    return width > 0 && height > 0 &&
           rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  }
};

// The emblem drawn for the window and the tray; generated from icons/ at build time.
WindowIcon DefaultWindowIcon();

}  // namespace countdeck
