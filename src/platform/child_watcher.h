// Waiting for a started child process without holding up the event loop.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "support/unique_fd.h"

namespace countdeck::platform {

// How much of the end of a child's error output is kept.
inline constexpr std::size_t kChildOutputKept = 4096;

struct ChildEnd {
  std::optional<int> wait_status;  // as waitpid gives it; none: still running at the limit
  std::string error_output;        // the last kChildOutputKept bytes it wrote there
};

using ChildEnded = std::function<void(ChildEnd)>;

class ChildWatcher {
 public:
  virtual ~ChildWatcher() = default;
  // Takes the child over: reads `error_output` and reaps the child whenever it ends. Calls
  // `ended` once, when the child ends or when `limit` has passed, whichever comes first; never
  // after the watcher is gone.
  virtual void Watch(pid_t pid, UniqueFd error_output, std::chrono::milliseconds limit,
                     ChildEnded ended) = 0;
};

}  // namespace countdeck::platform
