// A clock a test moves by hand; calls fall due in time order as it moves.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/clock.h"

namespace countdeck::testing {

class FakeClock : public platform::Clock {
 public:
  std::int64_t NowMs() const override { return now_; }
  std::unique_ptr<platform::Scheduled> After(std::int64_t delay_ms,
                                             std::function<void()> call) override {
    auto pending = std::make_shared<Pending>(
        Pending{now_ + std::max<std::int64_t>(0, delay_ms), order_++, std::move(call)});
    pending_.push_back(pending);
    return std::make_unique<Handle>(pending);
  }

  // Moves the clock on to `ms` from now, running each call as its time comes.
  void Advance(std::int64_t ms) {
    const std::int64_t until = now_ + ms;
    for (;;) {
      std::erase_if(pending_, [](const auto& p) { return !p->call; });
      auto next = std::min_element(pending_.begin(), pending_.end(), [](auto& a, auto& b) {
        return a->due != b->due ? a->due < b->due : a->order < b->order;
      });
      if (next == pending_.end() || (*next)->due > until)
        break;
      auto due = *next;
      now_ = std::max(now_, due->due);
      std::function<void()> call = std::exchange(due->call, nullptr);
      call();
    }
    now_ = until;
  }

 private:
  struct Pending {
    std::int64_t due;
    std::int64_t order;
    std::function<void()> call;
  };
  struct Handle : platform::Scheduled {
    explicit Handle(std::shared_ptr<Pending> p) : pending(std::move(p)) {}
    ~Handle() override { pending->call = nullptr; }
    std::shared_ptr<Pending> pending;
  };

  std::int64_t now_ = 1'000'000;
  std::int64_t order_ = 0;
  std::vector<std::shared_ptr<Pending>> pending_;
};

}  // namespace countdeck::testing
