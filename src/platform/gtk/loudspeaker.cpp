// Plays the console's sounds: memory -> decoder -> conversion -> volume -> the desktop's audio
// output. No video or subtitle chain, and nothing published on the desktop bus.
#include "platform/gtk/loudspeaker.h"

#include <gio/gio.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace countdeck::platform::gtk {
namespace {

// The parts the decoder may use: the parsers and decoders of the formats the console offers (WAV,
// Ogg Vorbis and Opus, FLAC, MP3 with or without its tag). The sounds come from the page and a
// chosen alarm is read at every start by the process that holds the power commands, so nothing
// else the machine's media framework can parse (video, pictures, playlists, containers) is ever
// given its bytes.
constexpr std::array<std::string_view, 9> kAudioParts = {
    "wavparse", "oggdemux", "vorbisdec",      "opusdec",        "flacparse",
    "flacdec",  "id3demux", "mpegaudioparse", "mpg123audiodec",
};

constexpr std::string_view kForeignFormat =
    "the sound is not one of the console's formats (WAV, Ogg Vorbis or Opus, FLAC, MP3)";

// The answers of the decoder's `autoplug-select`, as the decoder defines them.
enum AutoplugChoice : int { kTryPart = 0, kSkipPart = 2 };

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

// The sound's bytes as the pipeline reads them: the same memory, kept alive by a share of it.
GBytes* SharedBytes(std::shared_ptr<const std::string> sound) {
  using Share = std::shared_ptr<const std::string>;
  auto share = std::make_unique<Share>(std::move(sound));
  const std::string& bytes = **share;
  return g_bytes_new_with_free_func(
      bytes.data(), bytes.size(),
      [](gpointer held) { std::unique_ptr<Share>(static_cast<Share*>(held)).reset(); },
      share.release());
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

Status Loudspeaker::Load(int number, std::shared_ptr<const std::string> sound) {
  if (number < 0 || number >= kChannels)
    return std::unexpected("channel " + std::to_string(number) + " does not exist");
  auto& slot = channels_[static_cast<std::size_t>(number)];
  if (slot) {
    Finish(*slot, PlayEnd::kStopped);
    TearDown(*slot);
    slot.reset();
  }
  std::size_t held = sound->size();
  for (const auto& channel : channels_)
    held += channel ? channel->sound->size() : 0;
  if (held > kMostSoundBytes)
    return std::unexpected(std::string("the console's sounds would take more than 64 MiB"));

  slot = std::make_unique<Channel>();
  slot->owner = this;
  slot->sound = std::move(sound);
  if (const auto& failure = FrameworkFailure(); failure) {
    slot->failure = failure;
    return {};
  }
  if (auto built = Build(*slot); !built)
    slot->failure = built.error();
  return {};
}

Status Loudspeaker::Build(Channel& channel) {
  auto pipeline = AdoptRef(gst_pipeline_new(nullptr));
  auto source = MakeElement("giostreamsrc");
  auto decoder = MakeElement("decodebin");
  auto convert = MakeElement("audioconvert");
  auto resample = MakeElement("audioresample");
  auto volume = MakeElement("volume");
  auto output = MakeElement("autoaudiosink");
  if (!pipeline || !source || !decoder || !convert || !resample || !volume || !output)
    return std::unexpected(std::string("the media framework lacks its audio elements"));
  g_autoptr(GBytes) bytes = SharedBytes(channel.sound);
  auto stream = AdoptRef(g_memory_input_stream_new_from_bytes(bytes));
  g_object_set(source.get(), "stream", stream.get(), nullptr);

  GstBin* bin = GST_BIN(pipeline.get());
  for (GstElement* element :
       {source.get(), decoder.get(), convert.get(), resample.get(), volume.get(), output.get()})
    gst_bin_add(bin, element);
  if (!gst_element_link(source.get(), decoder.get()) ||
      !gst_element_link_many(convert.get(), resample.get(), volume.get(), output.get(), nullptr))
    return std::unexpected(std::string("the audio elements cannot be linked"));
  channel.foreign = false;
  channel.screened =
      SignalConnection(decoder.get(), "autoplug-select", G_CALLBACK(OnAutoplugSelect), nullptr);
  channel.unknown =
      SignalConnection(decoder.get(), "unknown-type", G_CALLBACK(OnUnknownType), &channel);
  // The decoder's audio pad appears once it has read the file's header.
  channel.decoded =
      SignalConnection(decoder.get(), "pad-added", G_CALLBACK(OnPadAdded), convert.get());

  g_autoptr(GstBus) bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline.get()));
  channel.bus_watch = gst_bus_add_watch(bus, OnBusMessage, &channel);
  channel.pipeline = std::move(pipeline);
  channel.volume = std::move(volume);
  channel.failure.reset();
  channel.at_start = true;
  // Left unstarted: each play from the start opens the output anew and reads the sound, and its
  // sound starts once both are done (held paused instead, its first moments were dropped as late
  // when the machine was busy). An idle channel holds no connection to the sound server: the
  // desktop's audio output shares one connection among all its open instances, so one idle
  // channel held open would keep the connection to a server that restarted, and every new output
  // would fail on it; and a server that starts after the console, or comes back, is found by the
  // next play.
  return {};
}

void Loudspeaker::TearDown(Channel& channel) {
  if (channel.bus_watch != 0)
    g_source_remove(std::exchange(channel.bus_watch, 0));
  channel.decoded.Disconnect();
  channel.screened.Disconnect();
  channel.unknown.Disconnect();
  if (channel.pipeline)
    gst_element_set_state(channel.pipeline.get(), GST_STATE_NULL);
  channel.volume.reset();
  channel.pipeline.reset();
}

void Loudspeaker::CloseStoppedOutputs() {
  for (auto& channel : channels_) {
    if (!channel || !channel->pipeline || channel->playing || channel->at_start)
      continue;
    gst_element_set_state(channel->pipeline.get(), GST_STATE_NULL);
    channel->at_start = true;
  }
}

void Loudspeaker::Finish(Channel& channel, Result<PlayEnd> end) {
  if (PlayDone done = std::exchange(channel.done, nullptr))
    done(std::move(end));
}

void Loudspeaker::Start(Channel& channel) {
  g_object_set(channel.volume.get(), "volume", channel.level, nullptr);
  channel.at_start = false;
  channel.playing = true;
  gst_element_set_state(channel.pipeline.get(), GST_STATE_PLAYING);
}

void Loudspeaker::Play(int number, double volume, bool from_start, PlayDone done) {
  Channel* channel = Find(number);
  if (channel == nullptr)
    return done(std::unexpected("channel " + std::to_string(number) + " has no sound"));
  if (const auto& failure = FrameworkFailure(); failure)
    return done(std::unexpected(*failure));
  Finish(*channel, PlayEnd::kStopped);
  channel->level = volume;
  // Made afresh after a failure (the output may have gone with a restarted sound server).
  const bool afresh = !channel->pipeline || channel->failure.has_value();
  if (afresh) {
    TearDown(*channel);
    if (auto built = Build(*channel); !built) {
      channel->failure = built.error();
      return done(std::unexpected(built.error()));
    }
  } else if (from_start && !channel->at_start) {
    if (channel->playing) {
      // Still sounding: back to its start at once.
      gst_element_seek_simple(
          channel->pipeline.get(), GST_FORMAT_TIME,
          static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0);
    } else {
      // Stopped part-way: started over as after an end.
      gst_element_set_state(channel->pipeline.get(), GST_STATE_NULL);
    }
  }
  channel->fresh = afresh;
  channel->done = std::move(done);
  Start(*channel);
}

void Loudspeaker::Stop(int number) {
  Channel* channel = Find(number);
  if (channel == nullptr || !channel->pipeline)
    return;
  // Only a play going on is held where it is; an idle channel keeps its output closed.
  if (channel->playing)
    gst_element_set_state(channel->pipeline.get(), GST_STATE_PAUSED);
  channel->playing = false;
  Finish(*channel, PlayEnd::kStopped);
}

gboolean Loudspeaker::OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
  auto& channel = *static_cast<Channel*>(data);
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
      // The output is closed and the next play starts from the beginning.
      gst_element_set_state(channel.pipeline.get(), GST_STATE_NULL);
      channel.at_start = true;
      channel.playing = false;
      Finish(channel, PlayEnd::kEnded);
      break;
    case GST_MESSAGE_ERROR: {
      g_autoptr(GError) error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      std::string failure = channel.foreign    ? std::string(kForeignFormat)
                            : error != nullptr ? error->message
                                               : "the sound cannot be played";
      // A play on a pipeline made before it meets an output that went away in between (a sound
      // server restarted): it is played once more on a pipeline made now, unheard of by the page.
      const bool again = channel.playing && !channel.fresh && !channel.foreign;
      TearDown(channel);  // this watch with it
      // Stopped channels hold their output too, and with it the server's connection they share.
      channel.owner->CloseStoppedOutputs();
      if (again && Build(channel)) {
        channel.fresh = true;
        Start(channel);
        return G_SOURCE_REMOVE;
      }
      channel.failure = std::move(failure);
      channel.playing = false;
      Finish(channel, std::unexpected(*channel.failure));
      return G_SOURCE_REMOVE;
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

int Loudspeaker::OnAutoplugSelect(GstElement*, GstPad*, GstCaps*, GstElementFactory* factory,
                                  gpointer) {
  const std::string_view name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
  return std::ranges::find(kAudioParts, name) != kAudioParts.end() ? kTryPart : kSkipPart;
}

void Loudspeaker::OnUnknownType(GstElement*, GstPad*, GstCaps*, gpointer data) {
  static_cast<Channel*>(data)->foreign = true;
}

}  // namespace countdeck::platform::gtk
