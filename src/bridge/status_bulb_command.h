// The page's status bulb, lit by the host while it blinks.
#pragma once

#include "bridge/command_table.h"
#include "platform/bulb_light.h"

namespace countdeck::bridge {

// `status_bulb` { level } shows the host's light at `level` (0 to 1); with a picture as well
// { level, image, scale, left, top, clipLeft, clipTop, clipWidth, clipHeight } it first takes
// the picture: `image` a PNG data URL of the lit bulb in device pixels, `scale` device pixels per
// CSS pixel, the rest CSS pixels of the page's viewport. { level: null } takes the light away.
// Answers null.
CommandHandler StatusBulbCommand(platform::BulbLight& light);

}  // namespace countdeck::bridge
