// A child watcher for the bridge tests: reaps each child at once and keeps the caller's callback,
// so a test says how the child "ended" (or that it outran the limit).
#pragma once

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <vector>

#include "platform/child_watcher.h"

namespace countdeck::testing {

class FakeChildWatcher : public platform::ChildWatcher {
 public:
  struct Watched {
    std::chrono::milliseconds limit;
    platform::ChildEnded ended;
  };

  void Watch(pid_t pid, UniqueFd, std::chrono::milliseconds limit,
             platform::ChildEnded ended) override {
    while (waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
    }
    watched.push_back({limit, std::move(ended)});
  }

  std::vector<Watched> watched;
};

}  // namespace countdeck::testing
