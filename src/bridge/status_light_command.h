// The page's status bulb, lit by the host while it blinks.
#pragma once

#include <string_view>

#include "bridge/command_table.h"
#include "platform/status_light.h"

namespace countdeck::bridge {

inline constexpr std::string_view kStatusLightCommand = "status_light";

// `status_light` { show: true, image, scale, left, top, clipLeft, clipTop, clipWidth, clipHeight,
// blinkLevels, blinkStep } shows the host's light of the bulb, blinking: `image` a PNG data URL of
// the lit bulb in device pixels, `scale` device pixels per CSS pixel, the place and clip CSS
// pixels of the page's viewport, `blinkLevels` the blink's levels ("1,0.55,0.1,0.55") and
// `blinkStep` the milliseconds each is shown: the page's blink, which it defines.
// { show: false } takes it away. Answers null; a refused call leaves no light.
CommandHandler StatusLightCommand(platform::StatusLight& light);

}  // namespace countdeck::bridge
