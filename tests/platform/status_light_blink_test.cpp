// The status bulb's blink as people see it, driven on a fake clock the way its GLib timer runs:
// each step's timer waits the whole milliseconds the schedule asks and fires when the machine
// gets to it.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/gtk/status_light/blink.h"

using namespace std::chrono_literals;

namespace countdeck::platform::gtk {
namespace {

using platform::LightBlink;
using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(BlinkSchedule, StepsThroughTheLevelsOnScheduleAndSkipsWhatCameLate) {
  struct Case {
    const char* what;
    std::vector<microseconds> lateness;  // of each timer after the start
    std::vector<double> levels;          // seen at the start and at each timer
    std::vector<milliseconds> shown_at;  // from the start, rounded down
  };
  const Case cases[] = {
      {"on time", {0us, 0us, 0us, 0us}, {1, 0.55, 0.1, 0.55, 1}, {0ms, 200ms, 400ms, 600ms, 800ms}},
      // A wait rounded down to whole milliseconds fires up to one early: the step it was set for.
      {"a fraction of a millisecond late, then rounded early",
       {300us, 0us, 0us, 0us},
       {1, 0.55, 0.1, 0.55, 1},
       {0ms, 200ms, 399ms, 599ms, 799ms}},
      // Late steps do not push the later ones back.
      {"late each time", {150ms, 150ms, 150ms}, {1, 0.55, 0.1, 0.55}, {0ms, 350ms, 550ms, 750ms}},
      // A long delay skips to the level due then instead of catching up.
      {"once very late", {500ms, 0us}, {1, 0.55, 1}, {0ms, 700ms, 800ms}},
  };
  for (const Case& c : cases) {
    const BlinkSchedule::Time start = 7'123'456us;
    const BlinkSchedule blink(start, LightBlink{{1, 0.55, 0.1, 0.55}, 200ms});
    BlinkSchedule::Time now = start;
    BlinkSchedule::Step step = blink.At(now);
    std::vector<double> levels{step.level};
    std::vector<milliseconds> shown_at{0ms};
    for (const microseconds late : c.lateness) {
      now += duration_cast<milliseconds>(step.wait) + late;
      step = blink.At(now);
      levels.push_back(step.level);
      shown_at.push_back(duration_cast<milliseconds>(now - start));
    }
    EXPECT_EQ(levels, c.levels) << c.what;
    EXPECT_EQ(shown_at, c.shown_at) << c.what;
  }
}

}  // namespace
}  // namespace countdeck::platform::gtk
