// Wall-clock time from GLib, calls from a main-loop timeout each.
#include "platform/gtk/system_clock.h"

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/gtk/gobject_ptr.h"

namespace countdeck::platform::gtk {
namespace {

class ScheduledCall final : public Scheduled {
 public:
  ScheduledCall(std::int64_t delay_ms, std::function<void()> call)
      : call_(std::move(call)),
        timeout_(std::chrono::milliseconds(std::max<std::int64_t>(0, delay_ms)), &Fire, this) {}

 private:
  static gboolean Fire(gpointer data) {
    auto* self = static_cast<ScheduledCall*>(data);
    self->timeout_.Fired();
    // The call may drop this handle: it runs from a copy, after the last touch of `self`.
    std::function<void()> call = std::exchange(self->call_, nullptr);
    call();
    return G_SOURCE_REMOVE;
  }

  std::function<void()> call_;
  Timeout timeout_;
};

class SystemClock final : public Clock {
 public:
  std::int64_t NowMs() const override { return g_get_real_time() / 1000; }
  std::unique_ptr<Scheduled> After(std::int64_t delay_ms, std::function<void()> call) override {
    return std::make_unique<ScheduledCall>(delay_ms, std::move(call));
  }
};

}  // namespace

std::unique_ptr<Clock> CreateSystemClock() {
  return std::make_unique<SystemClock>();
}

}  // namespace countdeck::platform::gtk
