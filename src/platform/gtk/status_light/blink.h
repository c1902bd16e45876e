// The status light's blink on a schedule that does not drift. Its levels and step are the page's
// (`STATUS_LIGHT_BLINK`, sent with each show), which its own style sheet shows where the host
// draws no light.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <utility>

#include "platform/status_light.h"

namespace countdeck::platform::gtk {

// A blink started at `start`, read at any later moment of the same monotonic clock.
class BlinkSchedule {
 public:
  using Time = std::chrono::microseconds;

  struct Step {
    double level;
    Time wait;  // until the next step is due
  };

  // `blink` has at least one level and a step of at least a millisecond (the command checks both).
  BlinkSchedule(Time start, LightBlink blink) : start_(start), blink_(std::move(blink)) {}

  // The step due at `now`. A timer may run up to a millisecond early (it counts whole
  // milliseconds) and then shows the step it was set for; a late one skips to the step due now
  // instead of catching up.
  Step At(Time now) const {
    const Time step = blink_.step;
    const auto index = (now - start_ + kEarly) / step;
    return {blink_.levels[static_cast<std::size_t>(index) % blink_.levels.size()],
            std::max(Time::zero(), start_ + (index + 1) * step - now)};
  }

 private:
  static constexpr Time kEarly = std::chrono::milliseconds(1);
  Time start_;
  LightBlink blink_;
};

}  // namespace countdeck::platform::gtk
