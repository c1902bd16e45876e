// The speaker over GStreamer: one small audio-only pipeline per channel, made when the channel is
// given its sound and made again from the same bytes after a failed play; it reads the sound and
// holds the output open from a play to its end or stop.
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

  Status Load(int channel, std::shared_ptr<const std::string> sound) override;
  void Play(int channel, double volume, bool from_start, PlayDone done) override;
  void Stop(int channel) override;
  void Clear() override;

 private:
  struct Channel {
    Loudspeaker* owner = nullptr;
    std::shared_ptr<const std::string> sound;  // the bytes the pipeline reads, shared with it
    GObjectPtr<GstElement> pipeline;
    GObjectPtr<GstElement> volume;
    SignalConnection decoded;   // the decoder's new pad, linked to the output
    SignalConnection screened;  // the decoder's choice of parts, held to the audio formats
    SignalConnection unknown;   // a part of the sound no allowed part reads
    guint bus_watch = 0;
    std::optional<std::string> failure;  // why the last play failed; the next one builds afresh
    bool foreign = false;  // the decoder met a format outside the console's audio formats
    PlayDone done;         // the play going on
    double level = 1;      // its volume
    bool fresh = false;    // the pipeline was built for the play going on
    bool at_start = true;  // nothing played since the sound, the last end or rewind
    bool playing = false;  // a play is going on
  };

  Channel* Find(int channel);
  static Status Build(Channel& channel);
  static void TearDown(Channel& channel);
  // Closes the outputs of the channels stopped part-way; their next play starts from the start.
  void CloseStoppedOutputs();
  static void Start(Channel& channel);
  static void Finish(Channel& channel, Result<PlayEnd> end);
  static gboolean OnBusMessage(GstBus* bus, GstMessage* message, gpointer channel);
  static void OnPadAdded(GstElement* decoder, GstPad* pad, gpointer convert);
  static int OnAutoplugSelect(GstElement* decoder, GstPad* pad, GstCaps* caps,
                              GstElementFactory* factory, gpointer);
  static void OnUnknownType(GstElement* decoder, GstPad* pad, GstCaps* caps, gpointer channel);

  std::array<std::unique_ptr<Channel>, kChannels> channels_;
};

}  // namespace countdeck::platform::gtk
