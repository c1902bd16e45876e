// Argument checks of the sound commands; the sound itself is the speaker's.
#include "bridge/sound_commands.h"

#include <memory>

#include "bridge/base64.h"
#include "bridge/page_arguments.h"

namespace countdeck::bridge {

using platform::PlayEnd;

namespace {

// Turns the page's sound calls into calls on the speaker, checking every argument before the
// speaker is touched. A handler reads its arguments in turn and answers with the first refusal.
// Loading and stopping answer before the handler returns; playing hands the reply on to the
// speaker's callback, which answers once the play is over.
constexpr std::string_view kNull = "null";

// The leading slash alone decides between a page asset and a data URL. Only the data URL is
// measured here, by its text: for the 64 MiB the error names, 67108864 / 3 * 4 + 256 allows
// 89478740 characters.
Result<std::string> SoundBytes(std::string_view source, const AssetBytes& asset) {
  constexpr std::string_view kCommand = kSoundLoadCommand;
  if (source.starts_with("/")) {
    auto bytes = asset(source);
    if (!bytes)
      return std::unexpected(InvalidArgument(kCommand, "source", "a sound of the page") +
                             ", found " + std::string(source));
    return std::move(*bytes);
  }
  // Base64 takes four characters for three bytes; the media type and the rest fit in the slack.
  if (source.size() > platform::kMostSoundBytes / 3 * 4 + 256)
    return std::unexpected(InvalidArgument(kCommand, "source", "a sound of at most 64 MiB"));
  auto bytes = DataUrlBytes(source);
  if (!bytes)
    return std::unexpected(InvalidArgument(kCommand, "source", "a page path or a base64 data URL"));
  return std::move(*bytes);
}

Reply Load(platform::Speaker& speaker, const AssetBytes& asset, const PageArgs& args) {
  const auto channel = SoundChannelArgument(args, kSoundLoadCommand);
  if (!channel)
    return std::unexpected(channel.error());
  const auto source = StringArgument(args, "source", kSoundLoadCommand);
  if (!source)
    return std::unexpected(source.error());
  auto bytes = SoundBytes(*source, asset);
  if (!bytes)
    return std::unexpected(bytes.error());
  // The decoded bytes are moved, not copied, into a shared constant string, so the speaker can
  // keep them after this call without a second copy of a large sound.
  if (auto loaded = speaker.Load(*channel, std::make_shared<const std::string>(std::move(*bytes)));
      !loaded)
    return std::unexpected(std::move(loaded.error()));
  return std::string(kNull);
}

}  // namespace

Result<int> SoundChannelArgument(const PageArgs& args, std::string_view command) {
  const auto channel = NumberArgumentWithin(args, "channel", command, 0, kSoundChannels - 1,
                                            "a channel from 0 to 7");
  if (!channel)
    return std::unexpected(channel.error());
  // The range check lets 2.5 through; cast to int it becomes 2, which differs, so it is refused.
  // The cast is defined because the value is already known to lie from 0 to 7.
  if (*channel != static_cast<int>(*channel))
    return std::unexpected(InvalidArgument(command, "channel", "a channel from 0 to 7"));
  return static_cast<int>(*channel);
}

// The handler holds the speaker by reference, so the speaker must outlive it; the asset lookup is
// moved in and owned.
CommandHandler SoundLoadCommand(platform::Speaker& speaker, AssetBytes asset) {
  return [&speaker, asset = std::move(asset)](const PageArgs& args, const PageReply& reply) {
    reply.Send(Load(speaker, asset, args));
  };
}

CommandHandler SoundPlayCommand(platform::Speaker& speaker) {
  return [&speaker](const PageArgs& args, const PageReply& reply) {
    constexpr std::string_view kCommand = kSoundPlayCommand;
    const auto channel = SoundChannelArgument(args, kCommand);
    if (!channel)
      return reply.Send(std::unexpected(channel.error()));
    const auto volume =
        NumberArgumentWithin(args, "volume", kCommand, 0, 1, "a volume from 0 to 1");
    if (!volume)
      return reply.Send(std::unexpected(volume.error()));
    const auto from_start = BooleanArgument(args, "fromStart", kCommand);
    if (!from_start)
      return reply.Send(std::unexpected(from_start.error()));
    // The reply is captured by copy because the callback may run after this handler has returned
    // and its arguments are gone.
    speaker.Play(*channel, *volume, *from_start, [reply](Result<PlayEnd> end) {
      if (!end)
        return reply.Send(std::unexpected(end.error()));
      // Any end other than kEnded is told to the page as "stopped".
      reply.Send(JsonString(*end == PlayEnd::kEnded ? "ended" : "stopped"));
    });
  };
}

CommandHandler SoundStopCommand(platform::Speaker& speaker) {
  return [&speaker](const PageArgs& args, const PageReply& reply) {
    const auto channel = SoundChannelArgument(args, kSoundStopCommand);
    if (!channel)
      return reply.Send(std::unexpected(channel.error()));
    speaker.Stop(*channel);
    reply.Send(std::string(kNull));
  };
}

}  // namespace countdeck::bridge
