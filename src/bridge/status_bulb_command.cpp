// Argument checks of the status bulb's light; the light itself is the platform's.
#include "bridge/status_bulb_command.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "bridge/base64.h"
#include "bridge/page_arguments.h"
#include "support/result.h"

namespace countdeck::bridge {

using platform::BulbPicture;

namespace {

// Reads a call on the status bulb, checks it and passes it to the platform's light. Light decides
// what is asked: a null level hides the light, otherwise the call carries either a steady level or
// a blink, and may bring a new picture. Levels and Picture parse the two larger arguments. The
// level or blink is checked in full before a picture is handed over, so a bad one leaves the light
// untouched.
constexpr std::string_view kCommand = kStatusBulbCommand;
constexpr std::string_view kPngDataUrl = "data:image/png;base64,";
// The page's picture is a few kilobytes; anything near this is not a bulb.
constexpr std::size_t kLargestImage = 1 << 20;
// Bounds the scale at both ends: 8 at most, and its inverse 0.125 at least.
constexpr double kLargestScale = 8;
constexpr double kLargestLength = 1 << 14;
// Levels stops reading at this count; the error text for `blink` says the same number in words and
// must change with it.
constexpr std::size_t kMostLevels = 8;

std::string Invalid(std::string_view name, std::string_view wanted) {
  return InvalidArgument(kCommand, name, wanted);
}

// A number from `lowest` to `highest`, which `wanted` says in words.
Result<double> Bounded(const PageArgs& args, std::string_view name, double lowest, double highest,
                       std::string_view wanted) {
  return NumberArgumentWithin(args, name, kCommand, lowest, highest, wanted);
}

// One to eight levels from 0 to 1, each followed by a single space but the last.
std::optional<std::vector<double>> Levels(std::string_view text) {
  // "1 0.5" gives 1, steps over the space, gives 0.5 and returns at the end of the text. Empty
  // text never enters the loop and is refused.
  std::vector<double> levels;
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  while (at < end && levels.size() < kMostLevels) {
    double level = 0;
    const auto [next, error] = std::from_chars(at, end, level);
    // Written as a negated range so that NaN, which from_chars can parse, is refused too.
    // from_chars skips no leading space, so two spaces in a row also end here.
    if (error != std::errc() || !(level >= 0 && level <= 1))
      return std::nullopt;
    levels.push_back(level);
    at = next;
    if (at == end)
      return levels;
    if (*at != ' ')
      return std::nullopt;
    ++at;
  }
  // Reached when text is left after the eighth level, or when the text ends in a space: the
  // success return stands only right after a level.
  return std::nullopt;
}

Result<BulbPicture> Picture(const PageArgs& args) {
  const auto image = StringArgument(args, "image", kCommand);
  if (!image)
    return std::unexpected(image.error());
  // The limit counts the whole URL, prefix included, and is checked before decoding so that an
  // oversized text costs no decoding work.
  if (!image->starts_with(kPngDataUrl) || image->size() > kLargestImage)
    return std::unexpected(Invalid("image", "a PNG data URL of at most 1 MiB"));
  auto png = DecodeBase64(std::string_view(*image).substr(kPngDataUrl.size()));
  if (!png)
    return std::unexpected(Invalid("image", "a PNG data URL in base64"));

  BulbPicture picture;
  picture.png = std::move(*png);
  // Ties an argument to the place its value goes. The pointers lead into the local `picture`, so
  // the table is of use only while that object stays where it is.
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
  // The first missing or out-of-range field ends the call with its own error; the half-filled
  // picture is dropped with the function.
  for (const Field& field : fields) {
    const auto value = Bounded(args, field.name, field.lowest, field.highest, field.wanted);
    if (!value)
      return std::unexpected(value.error());
    *field.value = *value;
  }
  return picture;
}

Status Light(platform::BulbLight& light, const PageArgs& args) {
  const auto level_value = args.find("level");
  // Only an explicit null hides the light; a missing `level` goes on to the checks below. Other
  // arguments sent along with the null are not looked at.
  if (level_value != args.end() && std::holds_alternative<JsNull>(level_value->second)) {
    light.Hide();
    return {};
  }
  // Exactly one of a steady level and a blink.
  std::optional<double> level;
  std::vector<double> levels;
  std::chrono::milliseconds step{};
  // Equal answers mean both are present or both are missing, and either case is refused.
  if (args.contains("blink") == args.contains("level"))
    return std::unexpected(Invalid("level", "either `level` or `blink`"));
  if (args.contains("level")) {
    const auto steady = Bounded(args, "level", 0, 1, "a level from 0 to 1, or null");
    if (!steady)
      return std::unexpected(steady.error());
    level = *steady;
  } else {
    const auto text = StringArgument(args, "blink", kCommand);
    if (!text)
      return std::unexpected(text.error());
    auto parsed = Levels(*text);
    if (!parsed)
      return std::unexpected(Invalid("blink", "one to eight levels from 0 to 1, spaced"));
    levels = std::move(*parsed);
    const auto ms = Bounded(args, "stepMs", 50, 5000, "a step from 50 to 5000 ms");
    if (!ms)
      return std::unexpected(ms.error());
    // Rounds to the nearest whole millisecond, so 62.5 becomes 63. The bounds are whole numbers,
    // so rounding cannot leave the range.
    step = std::chrono::milliseconds(std::lround(*ms));
  }
  // The picture is optional: without `image` the scale, place and clip are not read either, and
  // only the level or blink is sent.
  if (args.contains("image")) {
    const auto picture = Picture(args);
    if (!picture)
      return std::unexpected(picture.error());
    // The picture goes first, and if the light does not take it, no level or blink follows.
    if (auto taken = light.SetPicture(*picture); !taken)
      return taken;
  }
  // Tests whether a level was given, not its value: a level of 0 still goes to SetLevel.
  return level ? light.SetLevel(*level) : light.Blink(levels, step);
}

}  // namespace

// The light is held by reference and must outlive the handler.
CommandHandler StatusBulbCommand(platform::BulbLight& light) {
  return [&light](const PageArgs& args, const PageReply& reply) {
    const Status status = Light(light, args);
    reply.Send(status ? Reply(std::string("null")) : Reply(std::unexpected(status.error())));
  };
}

}  // namespace countdeck::bridge
