// The desktop's notification that a power action is near, as the core asks for it.
#pragma once

#include <functional>
#include <string>

#include "support/result.h"

namespace countdeck::platform {

struct PowerWarning {
  std::string title;  // "Shutdown in 30 s", "Shutdown failed"
  std::string body;
};

// How a shown warning went away.
enum class WarningEnd {
  kAborted,    // the user chose its Abort action
  kDismissed,  // closed by the user or the desktop
  kWithdrawn,  // taken back by the program
};

// Runs once per warning: how it ended, or why it could not be shown.
using WarningEnded = std::function<void(Result<WarningEnd>)>;

class DesktopWarnings {
 public:
  virtual ~DesktopWarnings() = default;
  // Shows the warning in place of any shown before it, which ends as withdrawn.
  virtual void Show(const PowerWarning& warning, WarningEnded ended) = 0;
  // Takes the shown warning back, if there is one; it ends as withdrawn.
  virtual void Withdraw() = 0;
  // Tells of a power action that failed ("Shutdown failed" and why), beside any warning; the
  // notice stays until the person dismisses it.
  virtual void ShowFailure(const PowerWarning& failure) = 0;
};

}  // namespace countdeck::platform
