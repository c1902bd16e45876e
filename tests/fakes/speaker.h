// A speaker that records what it was asked; the plays wait until the test ends them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/speaker.h"

namespace countdeck::testing {

using platform::PlayDone;

class FakeSpeaker : public platform::Speaker {
 public:
  Status Load(int channel, std::shared_ptr<const std::string> sound) override {
    calls.push_back("load " + std::to_string(channel) + " " + *sound);
    if (refusal)
      return std::unexpected(*refusal);
    return {};
  }
  void Play(int channel, double volume, bool from_start, PlayDone done) override {
    calls.push_back("play " + std::to_string(channel) + " at " +
                    std::to_string(volume).substr(0, 3) + (from_start ? " from the start" : ""));
    plays.push_back(std::move(done));
  }
  void Stop(int channel) override { calls.push_back("stop " + std::to_string(channel)); }
  void Clear() override { calls.push_back("clear"); }

  std::vector<std::string> calls;
  std::vector<PlayDone> plays;
  std::optional<std::string> refusal;  // what every load answers, when set
};

}  // namespace countdeck::testing
