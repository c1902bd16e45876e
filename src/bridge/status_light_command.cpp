// Argument checks of the status bulb's light; the light itself is the platform's.
#include "bridge/status_light_command.h"

#include <charconv>
#include <chrono>
#include <string_view>
#include <vector>

#include "bridge/base64.h"
#include "bridge/page_arguments.h"
#include "support/result.h"

namespace countdeck::bridge {

using platform::LightPicture;

namespace {

// Checks a call on the status light and hands the platform one complete picture with its blink.
// Light reads `show` first: false hides the light, true goes on to Picture for the image, scale,
// place and clip, then to Blink for the levels and their step. Nothing reaches the platform's Show
// until all of these have passed. The handler hides the light on a failure at any stage, then
// sends the reply.
constexpr std::string_view kCommand = kStatusLightCommand;
constexpr std::string_view kPngDataUrl = "data:image/png;base64,";
// The page's picture is a few kilobytes; anything near this is not a bulb.
constexpr std::size_t kLargestImage = 1 << 20;
// Also gives the lower bound, as 1 / 8; the error text for `scale` spells out both ends.
constexpr double kLargestScale = 8;
// 1 << 14 is 16384, the number the error texts below spell out.
constexpr double kLargestLength = 1 << 14;
// Repeated in words in the error text of BlinkLevels, so the two must change together.
constexpr std::size_t kMostBlinkLevels = 16;
// A step shorter than a frame is no blink a person sees; a longer one is no blink at all.
constexpr double kShortestBlinkStep = 20;
constexpr double kLongestBlinkStep = 5000;

std::string Invalid(std::string_view name, std::string_view wanted) {
  return InvalidArgument(kCommand, name, wanted);
}

// A number from `lowest` to `highest`, which `wanted` says in words.
Result<double> Bounded(const PageArgs& args, std::string_view name, double lowest, double highest,
                       std::string_view wanted) {
  return NumberArgumentWithin(args, name, kCommand, lowest, highest, wanted);
}

Result<LightPicture> Picture(const PageArgs& args) {
  const auto image = StringArgument(args, "image", kCommand);
  if (!image)
    return std::unexpected(image.error());
  // Both tests come before decoding: the prefix must match exactly, and the size is that of the
  // whole URL, not of the PNG inside.
  if (!image->starts_with(kPngDataUrl) || image->size() > kLargestImage)
    return std::unexpected(Invalid("image", "a PNG data URL of at most 1 MiB"));
  auto png = DecodeBase64(std::string_view(*image).substr(kPngDataUrl.size()));
  if (!png)
    return std::unexpected(Invalid("image", "a PNG data URL in base64"));

  LightPicture picture;
  picture.png = std::move(*png);
  // One row per number: the argument's name, where its value is stored, its range and the error's
  // wording. A new field of the picture needs only a new row.
  struct Field {
    std::string_view name;
    double* value;
    double lowest;
    double highest;
    std::string_view wanted;
  };
  constexpr std::string_view kCoordinate = "a coordinate within 16384 pixels of the page";
  constexpr std::string_view kLength = "a length from 0 to 16384 pixels";
  const Field fields[] = {
      {"scale", &picture.scale, 1 / kLargestScale, kLargestScale, "a scale from 1/8 to 8"},
      {"left", &picture.left, -kLargestLength, kLargestLength, kCoordinate},
      {"top", &picture.top, -kLargestLength, kLargestLength, kCoordinate},
      {"clipLeft", &picture.clip.left, -kLargestLength, kLargestLength, kCoordinate},
      {"clipTop", &picture.clip.top, -kLargestLength, kLargestLength, kCoordinate},
      {"clipWidth", &picture.clip.width, 0, kLargestLength, kLength},
      {"clipHeight", &picture.clip.height, 0, kLargestLength, kLength},
  };
  // Arguments are checked in table order, so when several are wrong the page hears of the first
  // one only.
  for (const Field& field : fields) {
    const auto value = Bounded(args, field.name, field.lowest, field.highest, field.wanted);
    if (!value)
      return std::unexpected(value.error());
    *field.value = *value;
  }
  return picture;
}

// `blinkLevels`: the levels as the page lists them, "1,0.55,0.1,0.55" (the bridge takes no arrays).
Result<std::vector<double>> BlinkLevels(const PageArgs& args) {
  const auto text = StringArgument(args, "blinkLevels", kCommand);
  if (!text)
    return std::unexpected(text.error());
  constexpr std::string_view kWanted = "from 1 to 16 levels from 0 to 1, separated by commas";
  std::vector<double> levels;
  std::string_view rest = *text;
  // For "1,0.55" the first pass takes 1 and the comma, the second takes 0.55 and finds nothing
  // left, which is the only way to succeed.
  while (levels.size() < kMostBlinkLevels) {
    // from_chars leaves the value alone when it finds no number, so the start value lies outside
    // the accepted range as well.
    double level = -1;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), level);
    // Refuses empty text, a trailing comma and a space after a comma, since from_chars finds no
    // number at any of them. The negated range also catches NaN.
    if (error != std::errc() || !(level >= 0 && level <= 1))
      return std::unexpected(Invalid("blinkLevels", kWanted));
    levels.push_back(level);
    // Drops just the characters of the number read, leaving the comma or the end of the text in
    // front.
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    if (rest.empty())
      return levels;
    if (!rest.starts_with(','))
      return std::unexpected(Invalid("blinkLevels", kWanted));
    rest.remove_prefix(1);
  }
  // Sixteen levels were read and a comma followed the last one, so the list is too long.
  return std::unexpected(Invalid("blinkLevels", kWanted));
}

Result<platform::LightBlink> Blink(const PageArgs& args) {
  auto levels = BlinkLevels(args);
  if (!levels)
    return std::unexpected(levels.error());
  const auto step = Bounded(args, "blinkStep", kShortestBlinkStep, kLongestBlinkStep,
                            "a step from 20 to 5000 milliseconds");
  if (!step)
    return std::unexpected(step.error());
  // The cast drops the fraction: 33.7 becomes 33. The lower bound is a whole 20, so the step
  // cannot fall below it.
  return platform::LightBlink{std::move(*levels),
                              std::chrono::milliseconds(static_cast<long>(*step))};
}

Status Light(platform::StatusLight& light, const PageArgs& args) {
  const auto show = BooleanArgument(args, "show", kCommand);
  if (!show)
    return std::unexpected(show.error());
  // Hiding needs no other argument, so a bad picture or blink sent with `show: false` does not
  // matter.
  if (!*show) {
    light.Hide();
    return {};
  }
  // The picture is checked before the blink, so its error is the one reported when both are wrong.
  auto picture = Picture(args);
  if (!picture)
    return std::unexpected(picture.error());
  auto blink = Blink(args);
  if (!blink)
    return std::unexpected(blink.error());
  // The blink travels inside the picture, so that picture and blink reach the platform in a single
  // call.
  picture->blink = std::move(*blink);
  return light.Show(*picture);
}

}  // namespace

CommandHandler StatusLightCommand(platform::StatusLight& light) {
  return [&light](const PageArgs& args, const PageReply& reply) {
    const Status status = Light(light, args);
    // The page draws its own light after a refusal, so none of the host's may stay.
    if (!status)
      light.Hide();
    // Sent after any hiding, so the host has been told to drop its light before the page hears of
    // the refusal.
    reply.Send(status ? Reply(std::string("null")) : Reply(std::unexpected(status.error())));
  };
}

}  // namespace countdeck::bridge
