// What the benchmark's watchers of the X screen share: the clock the benchmark script starts
// programs by, and the display connection they hold.
#pragma once

#include <X11/Xlib.h>

#include <ctime>
#include <memory>

namespace countdeck::bench {

// CLOCK_MONOTONIC seconds, as Python's time.monotonic() reads them.
inline double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

}  // namespace countdeck::bench
