// The page's status bulb, lit by the host while it blinks.
#pragma once

#include <string_view>

#include "bridge/command_table.h"
#include "platform/bulb_light.h"

namespace countdeck::bridge {

inline constexpr std::string_view kStatusBulbCommand = "status_bulb";

// `status_bulb` { blink: "1 0.55 0.1 0.55", stepMs: 200 } blinks the host's light through the
// levels; { level } shows it steadily at `level` (0 to 1); { level: null } takes it away. With
// { image, scale, left, top, clipLeft, clipTop, clipWidth, clipHeight } as well it first takes
// the picture: `image` a PNG data URL of the lit bulb in device pixels, `scale` device pixels per
// CSS pixel, the rest CSS pixels of the page's viewport. Answers null.
CommandHandler StatusBulbCommand(platform::BulbLight& light);

}  // namespace countdeck::bridge
