// Watches the X screen from outside until the console's orange digits are on it, then prints the
// moment (CLOCK_MONOTONIC seconds, the clock the benchmark script starts programs by) and exits.
// Usage: countdeck_frame_watch [--min-pixels N] [--timeout SECONDS]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "x_watch.h"

namespace {

// The display's digit colour is #ff5e00; its glow and anti-aliasing stay near that hue.
bool IsDigitOrange(unsigned long pixel, const XImage& image) {
  const auto channel = [pixel](unsigned long mask) {
    unsigned long value = pixel & mask;
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      value >>= 1;
    }
    return value;
  };
  const unsigned long r = channel(image.red_mask);
  const unsigned long g = channel(image.green_mask);
  const unsigned long b = channel(image.blue_mask);
  return r >= 200 && g >= 50 && g <= 150 && b <= 70;
}

using countdeck::bench::Now;

struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

}  // namespace

int main(int argc, char** argv) {
  long min_pixels = 400;
  double timeout = 60.0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--min-pixels") == 0) {
      min_pixels = std::strtol(argv[i + 1], nullptr, 10);
    } else if (std::strcmp(argv[i], "--timeout") == 0) {
      timeout = std::strtod(argv[i + 1], nullptr);
    } else {
      std::fprintf(stderr, "frame_watch: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  countdeck::bench::DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "frame_watch: cannot open the display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display.get());
  XWindowAttributes attributes{};
  XGetWindowAttributes(display.get(), root, &attributes);

  const double deadline = Now() + timeout;
  const timespec pause{0, 5'000'000};
  while (Now() < deadline) {
    std::unique_ptr<XImage, ImageDestroyer> image(XGetImage(
        display.get(), root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap));
    const double taken = Now();
    long orange = 0;
    for (int y = 0; image && y < image->height && orange < min_pixels; ++y) {
      for (int x = 0; x < image->width; ++x) {
        if (IsDigitOrange(XGetPixel(image.get(), x, y), *image))
          ++orange;
      }
    }
    if (orange >= min_pixels) {
      std::printf("%.6f\n", taken);
      return 0;
    }
    nanosleep(&pause, nullptr);
  }
  std::fprintf(stderr, "frame_watch: no digits on screen within %.0f s\n", timeout);
  return 1;
}
