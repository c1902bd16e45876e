// Whether the system lets this user run a power action now, as the core asks it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace countdeck::platform {

// The system's word ("yes", "challenge", "no", "na"), or why nobody answered.
using PermissionAnswered = std::function<void(Result<std::string>)>;

class PermissionAsker {
 public:
  virtual ~PermissionAsker() = default;
  // Asks the system's question `query` (logind's "CanPowerOff", ...); `answered` runs once,
  // never after this object is gone.
  virtual void Ask(std::string_view query, PermissionAnswered answered) = 0;
};

}  // namespace countdeck::platform
