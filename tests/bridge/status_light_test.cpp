// The status bulb's light as the page asks for it: what reaches the light, and the errors the
// page gets for arguments the light never sees.
#include "fakes/status_light.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "bridge/status_light_command.h"

namespace countdeck::bridge {
namespace {

using platform::LightPicture;
using testing::FakeStatusLight;
using Calls = std::vector<std::string>;

// The answer has to come during the call, since the callback refers to a local variable; a command
// that does not answer leaves "no answer" in it.
Reply Call(FakeStatusLight& light, const PageArgs& args) {
  Reply answer = std::unexpected(std::string("no answer"));
  StatusLightCommand(light)(args, PageReply([&](Reply got) { answer = std::move(got); }));
  return answer;
}

// "PNG!" in base64; the light, not the command, decodes the picture itself.
PageArgs Shown() {
  // A full request to show the light, from which each refusal case spoils or removes one argument.
  // The blink levels are one text with commas between them.
  return {{"show", true},        {"image", std::string("data:image/png;base64,UE5HIQ==")},
          {"scale", 2.0},        {"left", 508.5},
          {"top", 29.0},         {"clipLeft", 47.0},
          {"clipTop", 69.0},     {"clipWidth", 546.0},
          {"clipHeight", 126.0}, {"blinkLevels", std::string("1,0.55,0.1,0.55")},
          {"blinkStep", 200.0}};
}

// Picture, place and blinking arrive in a single "show", so the light has no half-set state
// between calls. Hiding needs no argument besides show.
TEST(StatusLightCommand, ShowsThePictureInItsPlaceAndHides) {
  FakeStatusLight light;
  EXPECT_EQ(Call(light, Shown()), Reply("null"));
  EXPECT_EQ(Call(light, {{"show", false}}), Reply("null"));
  EXPECT_EQ(light.calls, (Calls{"show", "hide"}));
  const LightPicture& picture = light.pictures.at(0);
  EXPECT_EQ(picture.png, "PNG!");
  EXPECT_EQ(picture.scale, 2.0);
  EXPECT_EQ(picture.left, 508.5);
  EXPECT_EQ(picture.top, 29.0);
  EXPECT_EQ(picture.clip.left, 47.0);
  EXPECT_EQ(picture.clip.top, 69.0);
  EXPECT_EQ(picture.clip.width, 546.0);
  EXPECT_EQ(picture.clip.height, 126.0);
  // Exact comparison is sound here: the text "0.55" and the literal 0.55 round to the same double.
  EXPECT_EQ(picture.blink.levels, (std::vector<double>{1, 0.55, 0.1, 0.55}));
  EXPECT_EQ(picture.blink.step, std::chrono::milliseconds(200));
}

// The page draws its own light after any refusal, so the host's is taken away.
TEST(StatusLightCommand, RefusesWhatIsNotAPictureAndLeavesNoLight) {
  struct Case {
    const char* what;
    std::string name;
    JsValue value;
    std::string error;  // a part of the page's error text
  };
  // The limits are tested from just outside or well beyond: the long list has 17 levels where 16
  // are allowed, and a step of 5 lies below 20. A comma at the end or a space after one makes the
  // whole list invalid rather than being skipped.
  const Case cases[] = {
      {"no show", "show", JsUndefined{}, "`show` for command `status_light`"},
      {"show as a number", "show", 1.0, "`show` for command `status_light`"},
      {"not a PNG", "image", std::string("data:image/jpeg;base64,UE5HIQ=="), "a PNG data URL"},
      {"not a data URL", "image", std::string("/assets/bulb.png"), "a PNG data URL"},
      {"not base64", "image", std::string("data:image/png;base64,UE5H*Q=="), "in base64"},
      {"base64 cut short", "image", std::string("data:image/png;base64,UE5HIQ="), "in base64"},
      {"too large", "image", "data:image/png;base64," + std::string(1 << 20, 'A'), "1 MiB"},
      {"no scale", "scale", 0.0, "`scale` for command `status_light`: expected a scale"},
      {"a negative clip", "clipWidth", -1.0, "expected a length from 0"},
      {"far off the page", "left", 1e9, "expected a coordinate"},
      {"clip missing", "clipTop", JsUndefined{}, "found undefined"},
      {"no blink", "blinkLevels", JsUndefined{}, "`blinkLevels` for command `status_light`"},
      {"levels as an array", "blinkLevels", JsArray{}, "`blinkLevels`"},
      {"no levels", "blinkLevels", std::string(""), "from 1 to 16 levels"},
      {"a level above full", "blinkLevels", std::string("1,1.5"), "from 1 to 16 levels"},
      {"a trailing comma", "blinkLevels", std::string("1,0.5,"), "from 1 to 16 levels"},
      {"spaces", "blinkLevels", std::string("1, 0.5"), "from 1 to 16 levels"},
      {"too many levels", "blinkLevels", std::string("1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1"),
       "from 1 to 16 levels"},
      {"a step too short to see", "blinkStep", 5.0, "a step from 20 to 5000"},
  };
  for (const Case& c : cases) {
    FakeStatusLight light;
    PageArgs args = Shown();
    // JsUndefined keeps the key but gives it no value, which the command must treat like a missing
    // argument.
    args[c.name] = c.value;
    const Reply reply = Call(light, args);
    ASSERT_FALSE(reply.has_value()) << c.what;
    EXPECT_NE(reply.error().find(c.error), std::string::npos) << c.what << ": " << reply.error();
    // Just "hide": bad arguments are found before the light is asked to show anything, yet the
    // light is still taken away.
    EXPECT_EQ(light.calls, Calls{"hide"}) << c.what;
  }

  FakeStatusLight light;
  light.refuse = "the bulb's picture is not a PNG";
  EXPECT_EQ(Call(light, Shown()), Reply(std::unexpected(light.refuse)));
  // Here the light itself refuses, so the fake has already recorded "show" when the command gets
  // the error. The "hide" after it is the command's own, and the error still reaches the page
  // unchanged.
  EXPECT_EQ(light.calls, (Calls{"show", "hide"}));
}

}  // namespace
}  // namespace countdeck::bridge
