// Keeping the machine from suspending for idleness while a countdown runs.
#pragma once

#include <string_view>

namespace countdeck::platform {

class StayAwake {
 public:
  virtual ~StayAwake() = default;
  // Asks the desktop not to suspend the machine for being idle, until Release; a second Hold
  // while held does nothing.
  virtual void Hold(std::string_view reason) = 0;
  // Lets the machine sleep again when idle; nothing when not held. Also done when this goes.
  virtual void Release() = 0;
};

}  // namespace countdeck::platform
