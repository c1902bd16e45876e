// Child processes waited for on the GLib main loop.
#pragma once

#include <memory>

#include "platform/child_watcher.h"

namespace countdeck::platform::gtk {

std::unique_ptr<ChildWatcher> CreateChildWatcher();

}  // namespace countdeck::platform::gtk
