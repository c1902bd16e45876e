// Counts from outside how often a window's content is redrawn, and how much of it: every batch of
// X damage to the window (drawing that arrives within a few milliseconds of the last counts once)
// is one update of the web engine, or one of the host's own drawings over it (countdeck's status
// bulb light). Prints the redraws per second over the window of time, then the pixels a redraw
// covers on average (the damaged area, each pixel once per redraw) and at most.
// Usage: countdeck_update_count --window ID --seconds S
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "x_watch.h"

namespace {

// One engine update reaches the X server as several drawing requests in quick succession; at
// the display's 60 Hz two updates are at least 16 ms apart.
constexpr double kSameUpdateSeconds = 0.008;

using countdeck::bench::Now;

}  // namespace

int main(int argc, char** argv) {
  Window window = 0;
  double seconds = 10.0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--window") == 0) {
      window = std::strtoul(argv[i + 1], nullptr, 0);
    } else if (std::strcmp(argv[i], "--seconds") == 0) {
      seconds = std::strtod(argv[i + 1], nullptr);
    } else {
      std::fprintf(stderr, "update_count: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  countdeck::bench::DisplayPtr display(XOpenDisplay(nullptr));
  if (!display || window == 0) {
    std::fprintf(stderr, "update_count: needs a display and --window\n");
    return 2;
  }
  int damage_event = 0;
  int damage_error = 0;
  if (!XDamageQueryExtension(display.get(), &damage_event, &damage_error)) {
    std::fprintf(stderr, "update_count: the X server has no DAMAGE extension\n");
    return 2;
  }
  const Damage damage = XDamageCreate(display.get(), window, XDamageReportNonEmpty);
  const XserverRegion damaged = XFixesCreateRegion(display.get(), nullptr, 0);
  const XserverRegion batch = XFixesCreateRegion(display.get(), nullptr, 0);
  XSync(display.get(), False);

  long updates = 0;
  double last = 0.0;
  double total_pixels = 0;
  long largest_pixels = 0;
  // The batch's pixels are counted when it ends, each pixel once.
  const auto close_batch = [&] {
    int count = 0;
    XRectangle* rectangles = XFixesFetchRegion(display.get(), batch, &count);
    long pixels = 0;
    for (int i = 0; i < count; ++i)
      pixels += static_cast<long>(rectangles[i].width) * rectangles[i].height;
    if (rectangles != nullptr)
      XFree(rectangles);
    total_pixels += static_cast<double>(pixels);
    largest_pixels = std::max(largest_pixels, pixels);
    XFixesSetRegion(display.get(), batch, nullptr, 0);
  };
  const double start = Now();
  const double deadline = start + seconds;
  pollfd connection{ConnectionNumber(display.get()), POLLIN, 0};
  while (Now() < deadline) {
    while (XPending(display.get()) > 0) {
      XEvent event;
      XNextEvent(display.get(), &event);
      if (event.type != damage_event + XDamageNotify)
        continue;
      XDamageSubtract(display.get(), damage, None, damaged);
      const double now = Now();
      if (now - last > kSameUpdateSeconds) {
        if (updates > 0)
          close_batch();
        ++updates;
      }
      XFixesUnionRegion(display.get(), batch, batch, damaged);
      last = now;
    }
    poll(&connection, 1, 5);
  }
  if (updates > 0)
    close_batch();
  XFixesDestroyRegion(display.get(), batch);
  XFixesDestroyRegion(display.get(), damaged);
  XDamageDestroy(display.get(), damage);
  std::printf("%.3f %.0f %ld\n", static_cast<double>(updates) / (Now() - start),
              updates > 0 ? total_pixels / static_cast<double>(updates) : 0.0, largest_pixels);
  return 0;
}
