// The status bulb's blink as people see it: from full to a tenth and back in four levels, a fifth
// of a second each, on a schedule that does not drift. The page's own blink, where the host draws
// no light, shows the same levels from its style sheet.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>

namespace countdeck::platform::gtk {

inline constexpr std::array<double, 4> kBlinkLevels{1.0, 0.55, 0.1, 0.55};
inline constexpr std::chrono::microseconds kBlinkStep = std::chrono::milliseconds(200);

// A blink started at `start`, read at any later moment of the same monotonic clock.
class BlinkSchedule {
 public:
  using Time = std::chrono::microseconds;

  struct Step {
    double level;
    Time wait;  // until the next step is due
  };

  explicit BlinkSchedule(Time start) : start_(start) {}

  // The step due at `now`. A timer may run up to a millisecond early (it counts whole
  // milliseconds) and then shows the step it was set for; a late one skips to the step due now
  // instead of catching up.
  Step At(Time now) const {
    const auto index = (now - start_ + kEarly) / kBlinkStep;
    return {kBlinkLevels[static_cast<std::size_t>(index) % kBlinkLevels.size()],
            std::max(Time::zero(), start_ + (index + 1) * kBlinkStep - now)};
  }

 private:
  static constexpr Time kEarly = std::chrono::milliseconds(1);
  Time start_;
};

}  // namespace countdeck::platform::gtk
