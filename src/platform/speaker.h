// The console's loudspeaker: the page's sounds played by the host. The web engine would play them
// through media players of its own, and each of those is published on the desktop as a music
// player (with play and skip buttons) and sets up a video and subtitle chain a cue never needs.
#pragma once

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

// Channels are small numbers, one per page player; each holds one sound and plays it alone, while
// different channels sound together.
class Speaker {
 public:
  virtual ~Speaker() = default;
  // Gives the channel a sound: the bytes of a whole audio file, in any format the media framework
  // reads. A play still going on ends as stopped. A sound that cannot be read fails its plays.
  virtual void Load(int channel, std::shared_ptr<const std::string> sound) = 0;
  // Plays the channel's sound at `volume` (0 to 1): from the start, or from where it was stopped
  // (from the start again once it played to its end). A play still going on ends as stopped.
  virtual void Play(int channel, double volume, bool from_start, PlayDone done) = 0;
  // Stops the channel where it is; its play ends as stopped.
  virtual void Stop(int channel) = 0;
  // Stops every channel and lets go of their sounds: the page that gave them is gone, and a new
  // page gives its own.
  virtual void Clear() = 0;
};

}  // namespace countdeck::platform
