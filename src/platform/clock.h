// The system clock as the host keeps time by it: the page's `Date.now()` reads the same clock,
// so a moment the page plans means the same instant here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace countdeck::platform {

// A call waiting for its time; cancelled when this goes.
class Scheduled {
 public:
  virtual ~Scheduled() = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the epoch on the system clock.
  virtual std::int64_t NowMs() const = 0;
  // Calls `call` once, `delay_ms` from now (at once for none), unless the handle is gone first.
  virtual std::unique_ptr<Scheduled> After(std::int64_t delay_ms, std::function<void()> call) = 0;
};

}  // namespace countdeck::platform
