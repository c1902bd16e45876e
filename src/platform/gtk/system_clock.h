// The system clock, with calls scheduled on the GLib main loop.
#pragma once

#include <memory>

#include "platform/clock.h"

namespace countdeck::platform::gtk {

std::unique_ptr<Clock> CreateSystemClock();

}  // namespace countdeck::platform::gtk
