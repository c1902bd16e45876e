// The status bulb's light, drawn by the host over the page while the bulb blinks: each level
// change of a light in the page costs the engine a whole update, a few milliseconds of CPU, five
// times a second; the host redraws the bulb's small square alone, on a timer of its own, so the
// page is not woken at each step either.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "support/result.h"

namespace countdeck::platform {

// A rectangle in the page's CSS pixels, from the top-left corner of its viewport.
struct PageRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// The light's blink as the page defines it: each level in turn, `step` each, from the first.
struct LightBlink {
  std::vector<double> levels;  // from 0 (dark) to 1 (the picture as it is)
  std::chrono::milliseconds step{0};
};

// The lit bulb as the page paints it at full level, where it goes and how it blinks.
struct LightPicture {
  std::string png;     // the picture's PNG bytes, in device pixels
  double scale = 1.0;  // device pixels per CSS pixel
  double left = 0;     // the picture's top-left corner, CSS pixels
  double top = 0;
  PageRect clip;  // the only part of the page it may be drawn over
  LightBlink blink;
};

class StatusLight {
 public:
  virtual ~StatusLight() = default;
  // Shows `picture` in its place, blinking from its first level now; an error for a picture the
  // light cannot read.
  virtual Status Show(const LightPicture& picture) = 0;
  // Takes the light away.
  virtual void Hide() = 0;
};

}  // namespace countdeck::platform
