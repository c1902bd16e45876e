// The page's status bulb, lit by the host while it blinks.
#pragma once

#include <string_view>

#include "bridge/command_table.h"
#include "platform/bulb_light.h"

namespace countdeck::bridge {

inline constexpr std::string_view kStatusBulbCommand = "status_bulb";

// `status_bulb` { show: true, image, scale, left, top, clipLeft, clipTop, clipWidth, clipHeight }
// shows the host's light of the bulb, blinking: `image` a PNG data URL of the lit bulb in device
// pixels, `scale` device pixels per CSS pixel, the rest CSS pixels of the page's viewport.
// { show: false } takes it away. Answers null; a refused call leaves no light.
CommandHandler StatusBulbCommand(platform::BulbLight& light);

}  // namespace countdeck::bridge
