// How often a page whose engine ended is loaded again: a few times within a stretch of time, and
// then no more, so an engine that ends at every load is not restarted forever.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace countdeck {

class ReloadBudget {
 public:
  using Clock = std::chrono::steady_clock;

  ReloadBudget(int limit, Clock::duration window) : limit_(limit), window_(window) {}

  // Spends one reload at `now`; false, spending nothing, when `limit` reloads were already spent
  // within `window` before it (one spent exactly `window` ago still counts).
  bool Spend(Clock::time_point now) {
    while (!spent_.empty() && now - spent_.front() > window_)
      spent_.pop_front();
    if (spent_.size() >= static_cast<std::size_t>(limit_))
      return false;
    spent_.push_back(now);
    return true;
  }

  // The reloads spent within the window, as of the last Spend.
  int Spent() const { return static_cast<int>(spent_.size()); }

 private:
  int limit_;
  Clock::duration window_;
  std::deque<Clock::time_point> spent_;
};

}  // namespace countdeck
