// Power-action permissions asked of logind on the system bus.
#pragma once

#include <memory>

#include "platform/power_permissions.h"

namespace countdeck::platform::gtk {

std::unique_ptr<PowerPermissions> CreateLogindPermissions();

}  // namespace countdeck::platform::gtk
