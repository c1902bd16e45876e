// The status bulb's light as the page asks for it: what reaches the light, and the errors the
// page gets for arguments the light never sees.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "bridge/status_bulb_command.h"

namespace countdeck::bridge {
namespace {

using platform::BulbPicture;

// Records what the light was asked, in order.
class FakeLight : public platform::BulbLight {
 public:
  // A refused picture is recorded in neither list, so an empty calls list after a refusal shows
  // that nothing else was asked of the light either.
  Status SetPicture(const BulbPicture& picture) override {
    if (!refuse.empty())
      return std::unexpected(refuse);
    pictures.push_back(picture);
    calls.push_back("picture");
    return {};
  }
  Status SetLevel(double level) override {
    // std::to_string writes six decimals, and four characters are kept: 0.55 becomes "0.550000"
    // and then "0.55", 1 becomes "1.00". That is enough for levels from 0 to 1.
    calls.push_back("level " + std::to_string(level).substr(0, 4));
    return {};
  }
  Status Blink(const std::vector<double>& levels, std::chrono::milliseconds step) override {
    // Appended a piece at a time: GCC 12 at -O3 reports a false overlap (-Wrestrict) in
    // `" " + std::string&&` once it inlines the insert at the front.
    std::string call = "blink";
    for (const double level : levels) {
      call += ' ';
      call += std::to_string(level).substr(0, 4);
    }
    calls.push_back(call + " every " + std::to_string(step.count()) + " ms");
    return {};
  }
  void Hide() override { calls.push_back("hide"); }

  std::string refuse;  // the error SetPicture gives, if any
  std::vector<BulbPicture> pictures;
  std::vector<std::string> calls;
};

// Works only for a command that answers before it returns: the callback writes to a local variable
// by reference, and a reply kept for later would write to one that is gone. If no answer comes,
// the caller sees the error "no answer".
Reply Call(FakeLight& light, const PageArgs& args) {
  Reply answer = std::unexpected(std::string("no answer"));
  StatusBulbCommand(light)(args, PageReply([&](Reply got) { answer = std::move(got); }));
  return answer;
}

// "PNG!" in base64; the light, not the command, decodes the picture itself.
PageArgs WithPicture(PageArgs args) {
  // merge() leaves a key that is already there as it is, so values passed in by the caller win
  // over the ones below.
  args.merge(PageArgs{{"image", std::string("data:image/png;base64,UE5HIQ==")},
                      {"scale", 2.0},
                      {"left", 508.5},
                      {"top", 29.0},
                      {"clipLeft", 47.0},
                      {"clipTop", 69.0},
                      {"clipWidth", 546.0},
                      {"clipHeight", 126.0}});
  return args;
}

// A complete request that the command accepts. The refusal cases start from it and change one
// argument, so the error they get belongs to that argument.
PageArgs Blinking() {
  return WithPicture({{"blink", std::string("1 0.55 0.1 0.55")}, {"stepMs", 200.0}});
}

// The picture has to reach the light before the blinking that uses it. A later call with a level
// alone changes the brightness without sending a picture again, and a null level, unlike a missing
// one, hides the light.
TEST(StatusBulbCommand, TakesThePictureThenBlinksHoldsALevelAndHides) {
  FakeLight light;
  EXPECT_EQ(Call(light, Blinking()), Reply("null"));
  EXPECT_EQ(Call(light, {{"level", 1.0}}), Reply("null"));
  EXPECT_EQ(Call(light, {{"level", JsNull{}}}), Reply("null"));
  EXPECT_EQ(light.calls,
            (std::vector<std::string>{"picture", "blink 1.00 0.55 0.10 0.55 every 200 ms",
                                      "level 1.00", "hide"}));
  // The numbers all differ, so two fields filled from each other's arguments would show up here.
  const BulbPicture& picture = light.pictures.at(0);
  EXPECT_EQ(picture.png, "PNG!");
  EXPECT_EQ(picture.scale, 2.0);
  EXPECT_EQ(picture.left, 508.5);
  EXPECT_EQ(picture.top, 29.0);
  EXPECT_EQ(picture.clip.left, 47.0);
  EXPECT_EQ(picture.clip.top, 69.0);
  EXPECT_EQ(picture.clip.width, 546.0);
  EXPECT_EQ(picture.clip.height, 126.0);
}

TEST(StatusBulbCommand, RefusesWhatIsNotALevelOrAPictureAndTouchesNothing) {
  struct Case {
    const char* what;
    std::string name;
    JsValue value;
    std::string error;  // a part of the page's error text
  };
  // The level texts pin down a strict form: one to eight numbers from 0 to 1 with exactly one
  // space between them and none at the end. The large picture has 1,048,576 letters, which decode
  // to only 786,432 bytes, so the 1 MiB limit must be on the text and not on the decoded picture.
  const Case cases[] = {
      {"a steady level as well", "level", 1.0, "either `level` or `blink`"},
      {"no levels", "blink", std::string(""), "`blink` for command `status_bulb`: expected one"},
      {"a level above full", "blink", std::string("1 1.5"), "levels from 0 to 1"},
      {"not a number", "blink", std::string("1 half"), "levels from 0 to 1"},
      {"two spaces", "blink", std::string("1  0.5"), "levels from 0 to 1"},
      {"a space at the end", "blink", std::string("1 "), "levels from 0 to 1"},
      {"nine levels", "blink", std::string("1 1 1 1 1 1 1 1 1"), "one to eight"},
      {"levels as a number", "blink", 1.0, "expected a string, found number"},
      {"a step too short", "stepMs", 10.0, "expected a step from 50 to 5000 ms"},
      {"not a PNG", "image", std::string("data:image/jpeg;base64,UE5HIQ=="), "a PNG data URL"},
      {"not a data URL", "image", std::string("/assets/bulb.png"), "a PNG data URL"},
      {"not base64", "image", std::string("data:image/png;base64,UE5H*Q=="), "in base64"},
      {"base64 cut short", "image", std::string("data:image/png;base64,UE5HIQ="), "in base64"},
      {"too large", "image", "data:image/png;base64," + std::string(1 << 20, 'A'), "1 MiB"},
      {"no scale", "scale", 0.0, "`scale` for command `status_bulb`: expected a scale"},
      {"a negative clip", "clipWidth", -1.0, "expected a length from 0"},
      {"far off the page", "left", 1e9, "expected a coordinate"},
      {"clip missing", "clipTop", JsUndefined{}, "found undefined"},
  };
  for (const Case& c : cases) {
    FakeLight light;
    PageArgs args = Blinking();
    // Replaces the good value, or adds the argument where the request has none, as with "level".
    args[c.name] = c.value;
    const Reply reply = Call(light, args);
    ASSERT_FALSE(reply.has_value()) << c.what;
    EXPECT_NE(reply.error().find(c.error), std::string::npos) << c.what << ": " << reply.error();
    // Holds for a bad blink beside a good picture too, so the command must check all its arguments
    // before it makes the first call to the light.
    EXPECT_TRUE(light.calls.empty()) << c.what;
  }
  // Requests without blink: no level at all, one above the range, one below it, and a number sent
  // as text. Each error has to name `level`.
  const PageArgs steady[] = {
      {}, {{"level", 1.5}}, {{"level", -0.1}}, {{"level", std::string("1")}}};
  for (const PageArgs& args : steady) {
    FakeLight light;
    const Reply reply = Call(light, args);
    ASSERT_FALSE(reply.has_value());
    EXPECT_NE(reply.error().find("`level`"), std::string::npos) << reply.error();
    EXPECT_TRUE(light.calls.empty());
  }
}

// SetPicture's error goes to the page unchanged, and Blink must not follow it, or the light would
// blink without the new picture.
TEST(StatusBulbCommand, APictureTheLightRefusesIsThePagesErrorAndShowsNoLevel) {
  FakeLight light;
  light.refuse = "the bulb's picture is not a PNG";
  EXPECT_EQ(Call(light, Blinking()), Reply(std::unexpected(light.refuse)));
  EXPECT_TRUE(light.calls.empty());
}

}  // namespace
}  // namespace countdeck::bridge
