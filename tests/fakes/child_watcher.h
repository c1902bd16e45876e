// A child watcher for the bridge tests: reaps each child at once and keeps the caller's callback,
// so a test says how the child "ended", and when.
#pragma once

#include <sys/wait.h>

#include <cerrno>
#include <vector>

#include "platform/child_watcher.h"

namespace countdeck::testing {

class FakeChildWatcher : public platform::ChildWatcher {
 public:
  struct Watched {
    platform::ChildEnded ended;
  };

  void Watch(pid_t pid, UniqueFd, platform::ChildEnded ended) override {
    while (waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
    }
    watched.push_back({std::move(ended)});
  }

  std::vector<Watched> watched;
};

}  // namespace countdeck::testing
