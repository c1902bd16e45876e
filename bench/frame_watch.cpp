// Watches the X screen from outside until the console's orange digits are on it, then prints the
// moment (CLOCK_MONOTONIC seconds, the clock the benchmark script starts programs by) and exits.
// It reads only what X damage says has changed since its last look and keeps a map of the orange
// pixels, so it costs the machine little while the program it times starts: a watcher that grabbed
// and scanned the whole screen every few milliseconds took a large share of the machine's two cores
// from the very start it was timing.
// Usage: countdeck_frame_watch [--min-pixels N] [--timeout SECONDS]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "x_watch.h"

namespace {

// Damage is all the watcher needs; a full look this often guards against any it missed.
constexpr double kFullLookSeconds = 0.25;

struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDestroyer>;

struct XFreer {
  void operator()(void* data) const { XFree(data); }
};

unsigned Shift(unsigned long mask) {
  unsigned shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// Which pixels of the screen show the digits' orange, updated one changed rectangle at a time.
class OrangeMap {
 public:
  OrangeMap(Display* display, Window root, int width, int height)
      : display_(display),
        root_(root),
        width_(width),
        height_(height),
        orange_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

  long count() const { return count_; }

  void LookAt(int x, int y, int width, int height) {
    x = std::clamp(x, 0, width_);
    y = std::clamp(y, 0, height_);
    width = std::min(width, width_ - x);
    height = std::min(height, height_ - y);
    if (width <= 0 || height <= 0)
      return;
    ImagePtr image(XGetImage(display_, root_, x, y, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), AllPlanes, ZPixmap));
    if (!image)
      return;
    const unsigned red = Shift(image->red_mask);
    const unsigned green = Shift(image->green_mask);
    const unsigned blue = Shift(image->blue_mask);
    for (int row = 0; row < height; ++row) {
      unsigned char* cell = &orange_[static_cast<std::size_t>(y + row) * width_ + x];
      for (int column = 0; column < width; ++column, ++cell) {
        const unsigned long pixel = XGetPixel(image.get(), column, row);
        const unsigned long r = (pixel & image->red_mask) >> red;
        const unsigned long g = (pixel & image->green_mask) >> green;
        const unsigned long b = (pixel & image->blue_mask) >> blue;
        // The display's digit colour is #ff5e00; its glow and anti-aliasing stay near that hue.
        const unsigned char now = r >= 200 && g >= 50 && g <= 150 && b <= 70 ? 1 : 0;
        count_ += static_cast<long>(now) - static_cast<long>(*cell);
        *cell = now;
      }
    }
  }

  void LookAtAll() { LookAt(0, 0, width_, height_); }

 private:
  Display* display_;
  Window root_;
  int width_;
  int height_;
  std::vector<unsigned char> orange_;
  long count_ = 0;
};

using countdeck::bench::Now;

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
  int damage_event = 0;
  int damage_error = 0;
  int fixes_event = 0;
  int fixes_error = 0;
  if (!XDamageQueryExtension(display.get(), &damage_event, &damage_error) ||
      !XFixesQueryExtension(display.get(), &fixes_event, &fixes_error)) {
    std::fprintf(stderr, "frame_watch: the X server lacks the DAMAGE or XFIXES extension\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display.get());
  XWindowAttributes screen{};
  XGetWindowAttributes(display.get(), root, &screen);
  // Damage to the root window includes every window drawn on it. The damage and the region go
  // with the connection.
  const Damage damage = XDamageCreate(display.get(), root, XDamageReportNonEmpty);
  const XserverRegion changed_region = XFixesCreateRegion(display.get(), nullptr, 0);
  OrangeMap map(display.get(), root, screen.width, screen.height);

  const double deadline = Now() + timeout;
  bool changed = false;
  double last_full_look = -kFullLookSeconds;
  pollfd connection{ConnectionNumber(display.get()), POLLIN, 0};
  while (Now() < deadline) {
    while (XPending(display.get()) > 0) {
      XEvent event;
      XNextEvent(display.get(), &event);
      if (event.type == damage_event + XDamageNotify)
        changed = true;
    }
    // The moment the change was seen, before it is read: the drawing is on the screen by then.
    const double now = Now();
    if (now - last_full_look >= kFullLookSeconds) {
      XDamageSubtract(display.get(), damage, None, None);
      map.LookAtAll();
      last_full_look = now;
      changed = false;
    } else if (changed) {
      XDamageSubtract(display.get(), damage, None, changed_region);
      int count = 0;
      const std::unique_ptr<XRectangle, XFreer> rects(
          XFixesFetchRegion(display.get(), changed_region, &count));
      for (int i = 0; rects && i < count; ++i) {
        const XRectangle& rect = rects.get()[i];
        map.LookAt(rect.x, rect.y, rect.width, rect.height);
      }
      changed = false;
    } else {
      const double wait = std::min(last_full_look + kFullLookSeconds, deadline) - now;
      poll(&connection, 1, static_cast<int>(std::max(1.0, wait * 1000.0)));
      continue;
    }
    if (map.count() >= min_pixels) {
      std::printf("%.6f\n", now);
      return 0;
    }
  }
  std::fprintf(stderr, "frame_watch: no digits on screen within %.0f s\n", timeout);
  return 1;
}
