// Power-action permissions asked of logind on the system bus.
#pragma once

#include <memory>

#include "platform/permission_asker.h"

namespace countdeck::platform::gtk {

std::unique_ptr<PermissionAsker> CreateLogindPermissions();

}  // namespace countdeck::platform::gtk
