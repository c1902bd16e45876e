// Keeping the machine awake through the desktop portal, or logind where no portal runs.
#pragma once

#include <memory>
#include <string>

#include "platform/stay_awake.h"

namespace countdeck::platform::gtk {

// `app_name` names the program in logind's list of inhibitors.
std::unique_ptr<StayAwake> CreateIdleInhibitor(std::string app_name);

}  // namespace countdeck::platform::gtk
