// Plays the console's sounds: memory -> decoder -> conversion -> volume -> the desktop's audio
// output. No video or subtitle chain, and nothing published on the desktop bus.
#include "platform/gtk/loudspeaker.h"

#include <gio/gio.h>

#include <utility>

namespace countdeck::platform::gtk {
namespace {

// The media framework, set up once, at the first sound; its failure fails every sound.
const std::optional<std::string>& FrameworkFailure() {
  static const std::optional<std::string> failure = []() -> std::optional<std::string> {
    g_autoptr(GError) error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error))
      return std::string("the media framework cannot start: ") + error->message;
    return std::nullopt;
  }();
  return failure;
}

GObjectPtr<GstElement> MakeElement(const char* factory) {
  return AdoptRef(gst_element_factory_make(factory, nullptr));
}

}  // namespace

// A play still sounding when the console closes ends as stopped, like any other it cut short.
Loudspeaker::~Loudspeaker() {
  Clear();
}

void Loudspeaker::Clear() {
  for (auto& channel : channels_) {
    if (!channel)
      continue;
    Finish(*channel, PlayEnd::kStopped);
    TearDown(*channel);
    channel.reset();
  }
}

Loudspeaker::Channel* Loudspeaker::Find(int channel) {
  if (channel < 0 || channel >= kChannels)
    return nullptr;
  return channels_[static_cast<std::size_t>(channel)].get();
}

void Loudspeaker::Load(int number, std::shared_ptr<const std::string> sound) {
  if (number < 0 || number >= kChannels)
    return;
  auto& slot = channels_[static_cast<std::size_t>(number)];
  if (slot) {
    Finish(*slot, PlayEnd::kStopped);
    TearDown(*slot);
  }
  slot = std::make_unique<Channel>();
  if (const auto& failure = FrameworkFailure(); failure) {
    slot->failure = failure;
    return;
  }
  Build(*slot, *sound);
}

void Loudspeaker::Build(Channel& channel, const std::string& sound) {
  auto pipeline = AdoptRef(gst_pipeline_new(nullptr));
  auto source = MakeElement("giostreamsrc");
  auto decoder = MakeElement("decodebin");
  auto convert = MakeElement("audioconvert");
  auto resample = MakeElement("audioresample");
  auto volume = MakeElement("volume");
  auto output = MakeElement("autoaudiosink");
  if (!pipeline || !source || !decoder || !convert || !resample || !volume || !output) {
    channel.failure = "the media framework lacks its audio elements";
    return;
  }
  g_autoptr(GBytes) bytes = g_bytes_new(sound.data(), sound.size());
  auto stream = AdoptRef(g_memory_input_stream_new_from_bytes(bytes));
  g_object_set(source.get(), "stream", stream.get(), nullptr);

  GstBin* bin = GST_BIN(pipeline.get());
  for (GstElement* element :
       {source.get(), decoder.get(), convert.get(), resample.get(), volume.get(), output.get()})
    gst_bin_add(bin, element);
  if (!gst_element_link(source.get(), decoder.get()) ||
      !gst_element_link_many(convert.get(), resample.get(), volume.get(), output.get(), nullptr)) {
    channel.failure = "the audio elements cannot be linked";
    return;
  }
  // The decoder's audio pad appears once it has read the file's header.
  channel.decoded =
      SignalConnection(decoder.get(), "pad-added", G_CALLBACK(OnPadAdded), convert.get());

  g_autoptr(GstBus) bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline.get()));
  channel.bus_watch = gst_bus_add_watch(bus, OnBusMessage, &channel);
  channel.pipeline = std::move(pipeline);
  channel.volume = std::move(volume);
  // Ready, not yet reading: the first play reads the sound and opens the output, and its sound
  // starts once both are done. Held paused instead, its first moments were dropped as late when
  // the machine was busy.
  gst_element_set_state(channel.pipeline.get(), GST_STATE_READY);
}

void Loudspeaker::TearDown(Channel& channel) {
  if (channel.bus_watch != 0)
    g_source_remove(std::exchange(channel.bus_watch, 0));
  channel.decoded.Disconnect();
  if (channel.pipeline)
    gst_element_set_state(channel.pipeline.get(), GST_STATE_NULL);
  channel.volume.reset();
  channel.pipeline.reset();
}

void Loudspeaker::Finish(Channel& channel, Result<PlayEnd> end) {
  if (PlayDone done = std::exchange(channel.done, nullptr))
    done(std::move(end));
}

void Loudspeaker::Play(int number, double volume, bool from_start, PlayDone done) {
  Channel* channel = Find(number);
  if (channel == nullptr)
    return done(std::unexpected("channel " + std::to_string(number) + " has no sound"));
  if (channel->failure)
    return done(std::unexpected(*channel->failure));
  Finish(*channel, PlayEnd::kStopped);
  g_object_set(channel->volume.get(), "volume", volume, nullptr);
  if (from_start && !channel->at_start) {
    if (channel->playing) {
      // Still sounding: back to its start at once.
      gst_element_seek_simple(
          channel->pipeline.get(), GST_FORMAT_TIME,
          static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0);
    } else {
      // Stopped part-way: started over as after an end.
      gst_element_set_state(channel->pipeline.get(), GST_STATE_READY);
    }
  }
  channel->at_start = false;
  channel->playing = true;
  channel->done = std::move(done);
  gst_element_set_state(channel->pipeline.get(), GST_STATE_PLAYING);
}

void Loudspeaker::Stop(int number) {
  Channel* channel = Find(number);
  if (channel == nullptr || !channel->pipeline)
    return;
  gst_element_set_state(channel->pipeline.get(), GST_STATE_PAUSED);
  channel->playing = false;
  Finish(*channel, PlayEnd::kStopped);
}

gboolean Loudspeaker::OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
  auto& channel = *static_cast<Channel*>(data);
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
      // Back to ready: the output is closed and the next play starts from the beginning.
      gst_element_set_state(channel.pipeline.get(), GST_STATE_READY);
      channel.at_start = true;
      channel.playing = false;
      Finish(channel, PlayEnd::kEnded);
      break;
    case GST_MESSAGE_ERROR: {
      g_autoptr(GError) error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      channel.failure = error != nullptr ? error->message : "the sound cannot be played";
      gst_element_set_state(channel.pipeline.get(), GST_STATE_NULL);
      channel.playing = false;
      Finish(channel, std::unexpected(*channel.failure));
      break;
    }
    default:
      break;
  }
  return G_SOURCE_CONTINUE;
}

void Loudspeaker::OnPadAdded(GstElement*, GstPad* pad, gpointer convert) {
  g_autoptr(GstPad) input = gst_element_get_static_pad(GST_ELEMENT(convert), "sink");
  if (gst_pad_is_linked(input))
    return;
  g_autoptr(GstCaps) caps = gst_pad_get_current_caps(pad);
  const GstStructure* format = caps != nullptr ? gst_caps_get_structure(caps, 0) : nullptr;
  if (format != nullptr && g_str_has_prefix(gst_structure_get_name(format), "audio/"))
    gst_pad_link(pad, input);
}

}  // namespace countdeck::platform::gtk
