// The page's sounds, played by the host's speaker.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/command_table.h"
#include "platform/speaker.h"

namespace countdeck::bridge {

// The bytes of a page asset by its key ("/assets/beep-keLGoKEX.wav"), or none.
using AssetBytes = std::function<std::optional<std::string>(std::string_view key)>;

// Channels the page may use: one for each of its players, with room to spare.
inline constexpr int kSoundChannels = 8;

// A command's `channel` argument: a whole number below kSoundChannels.
Result<int> SoundChannelArgument(const PageArgs& args, std::string_view command);

inline constexpr std::string_view kSoundLoadCommand = "sound_load";
// `sound_load` { channel, source }: gives the channel its sound, a page asset by its path or a
// base64 data URL (a sound the user chose). Answers null; refused when the channels would hold
// more than platform::kMostSoundBytes together, and a data URL longer than that sound could be is
// refused before it is decoded.
CommandHandler SoundLoadCommand(platform::Speaker& speaker, AssetBytes asset);

inline constexpr std::string_view kSoundPlayCommand = "sound_play";
// `sound_play` { channel, volume, fromStart }: plays the channel's sound and answers when the play
// is over: "ended" when it played to its end, "stopped" when it was stopped, given a new sound or
// played again first; the error text when it could not play.
CommandHandler SoundPlayCommand(platform::Speaker& speaker);

inline constexpr std::string_view kSoundStopCommand = "sound_stop";
// `sound_stop` { channel }: stops the channel where it is. Answers null.
CommandHandler SoundStopCommand(platform::Speaker& speaker);

}  // namespace countdeck::bridge
