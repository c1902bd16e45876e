// Waiting for a started child process without holding up the event loop.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

#include "support/unique_fd.h"

namespace countdeck::platform {

// How much of the end of a child's error output is kept.
inline constexpr std::size_t kChildOutputKept = 4096;

struct ChildEnd {
  int wait_status = 0;       // as waitpid gives it
  std::string error_output;  // the last kChildOutputKept bytes it wrote there
};

using ChildEnded = std::function<void(ChildEnd)>;

class ChildWatcher {
 public:
  virtual ~ChildWatcher() = default;
  // Takes the child over: reads `error_output` and reaps the child whenever it ends. Calls
  // `ended` once, when the child has ended, however long that takes; never after the watcher is
  // gone.
  virtual void Watch(pid_t pid, UniqueFd error_output, ChildEnded ended) = 0;
};

}  // namespace countdeck::platform
