// The console's loudspeaker: the page's sounds played by the host. The web engine would play them
// through media players of its own, and each of those is published on the desktop as a music
// player (with play and skip buttons) and sets up a video and subtitle chain a cue never needs.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "support/result.h"

namespace countdeck::platform {

// How one play of a sound ended.
enum class PlayEnd {
  kEnded,    // the sound played to its end
  kStopped,  // stopped, given a new sound or played again before its end
};

// Called once for each play: how it ended, or why it could not play.
using PlayDone = std::function<void(Result<PlayEnd>)>;

// The most bytes of sound the channels hold together: far beyond any alarm a person picks beside
// the console's own sounds (about 2 MB), far below what would strain the host.
inline constexpr std::size_t kMostSoundBytes = std::size_t{64} << 20;

// Channels are small numbers, one per page player; each holds one sound and plays it alone, while
// different channels sound together.
class Speaker {
 public:
  virtual ~Speaker() = default;
  // Gives the channel a sound: the bytes of a whole audio file, WAV, Ogg Vorbis or Opus, FLAC or
  // MP3; the channel holds them as they are. A play still going on ends as stopped. Refused, and
  // the channel left without a sound, when all channels would hold more than kMostSoundBytes. A
  // sound that cannot be read, or is of another format, fails its plays.
  virtual Status Load(int channel, std::shared_ptr<const std::string> sound) = 0;
  // Plays the channel's sound at `volume` (0 to 1): from the start, or from where it was stopped
  // (from the start again once it played to its end). A play still going on ends as stopped.
  // After a failed play the channel starts afresh from the sound it holds, so an audio output that
  // went away and came back is used again.
  virtual void Play(int channel, double volume, bool from_start, PlayDone done) = 0;
  // Stops the channel where it is; its play ends as stopped.
  virtual void Stop(int channel) = 0;
  // Stops every channel and lets go of their sounds: the page that gave them is gone, and a new
  // page gives its own.
  virtual void Clear() = 0;
};

}  // namespace countdeck::platform
