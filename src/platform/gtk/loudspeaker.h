// The speaker over GStreamer: one small audio-only pipeline per channel, made when the channel is
// given its sound; it reads the sound and holds the output open from a play to its end.
#pragma once

#include <gst/gst.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/gtk/gobject_ptr.h"
#include "platform/speaker.h"

namespace countdeck::platform::gtk {

class Loudspeaker : public platform::Speaker {
 public:
  static constexpr int kChannels = 8;

  Loudspeaker() = default;
  ~Loudspeaker() override;
  Loudspeaker(const Loudspeaker&) = delete;
  Loudspeaker& operator=(const Loudspeaker&) = delete;

  void Load(int channel, std::shared_ptr<const std::string> sound) override;
  void Play(int channel, double volume, bool from_start, PlayDone done) override;
  void Stop(int channel) override;
  void Clear() override;

 private:
  struct Channel {
    GObjectPtr<GstElement> pipeline;
    GObjectPtr<GstElement> volume;
    SignalConnection decoded;  // the decoder's new pad, linked to the output
    guint bus_watch = 0;
    std::optional<std::string> failure;  // why the sound cannot play
    PlayDone done;                       // the play going on
    bool at_start = true;                // nothing played since the sound, the last end or rewind
    bool playing = false;                // a play is going on
  };

  Channel* Find(int channel);
  void Build(Channel& channel, const std::string& sound);
  static void TearDown(Channel& channel);
  static void Finish(Channel& channel, Result<PlayEnd> end);
  static gboolean OnBusMessage(GstBus* bus, GstMessage* message, gpointer channel);
  static void OnPadAdded(GstElement* decoder, GstPad* pad, gpointer convert);

  std::array<std::unique_ptr<Channel>, kChannels> channels_;
};

}  // namespace countdeck::platform::gtk
