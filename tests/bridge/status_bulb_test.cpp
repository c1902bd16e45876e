// The status bulb's light as the page asks for it: what reaches the light, and the errors the
// page gets for arguments the light never sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/status_bulb_command.h"

namespace countdeck::bridge {
namespace {

using platform::BulbPicture;
using platform::JsNull;
using platform::PageArgs;
using platform::Reply;
using platform::Status;

// Records what the light was asked, in order.
class FakeLight : public platform::BulbLight {
 public:
  Status SetPicture(const BulbPicture& picture) override {
    if (!refuse.empty())
      return std::unexpected(refuse);
    pictures.push_back(picture);
    calls.push_back("picture");
    return {};
  }
  Status SetLevel(double level) override {
    calls.push_back("level " + std::to_string(level).substr(0, 4));
    return {};
  }
  void Hide() override { calls.push_back("hide"); }

  std::string refuse;  // the error SetPicture gives, if any
  std::vector<BulbPicture> pictures;
  std::vector<std::string> calls;
};

Reply Call(FakeLight& light, const PageArgs& args) {
  Reply answer = std::unexpected(std::string("no answer"));
  StatusBulbCommand(light)(args, platform::PageReply([&](Reply got) { answer = std::move(got); }));
  return answer;
}

// "PNG!" in base64; the light, not the command, decodes the picture itself.
PageArgs WithPicture(double level) {
  return {{"level", level},     {"image", std::string("data:image/png;base64,UE5HIQ==")},
          {"scale", 2.0},       {"left", 508.5},
          {"top", 29.0},        {"clipLeft", 47.0},
          {"clipTop", 69.0},    {"clipWidth", 546.0},
          {"clipHeight", 126.0}};
}

TEST(StatusBulbCommand, TakesThePictureThenShowsEachLevelAndHides) {
  FakeLight light;
  EXPECT_EQ(Call(light, WithPicture(1)), Reply("null"));
  EXPECT_EQ(Call(light, {{"level", 0.55}}), Reply("null"));
  EXPECT_EQ(Call(light, {{"level", JsNull{}}}), Reply("null"));
  EXPECT_EQ(light.calls, (std::vector<std::string>{"picture", "level 1.00", "level 0.55", "hide"}));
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
    platform::JsValue value;
    std::string error;  // a part of the page's error text
  };
  const Case cases[] = {
      {"level above full", "level", 1.5, "`level` for command `status_bulb`: expected a level"},
      {"level below none", "level", -0.1, "expected a level from 0 to 1"},
      {"level as text", "level", std::string("1"), "expected a finite number, found string"},
      {"not a PNG", "image", std::string("data:image/jpeg;base64,UE5HIQ=="), "a PNG data URL"},
      {"not a data URL", "image", std::string("/assets/bulb.png"), "a PNG data URL"},
      {"not base64", "image", std::string("data:image/png;base64,UE5H*Q=="), "in base64"},
      {"base64 cut short", "image", std::string("data:image/png;base64,UE5HIQ="), "in base64"},
      {"too large", "image", "data:image/png;base64," + std::string(1 << 20, 'A'), "1 MiB"},
      {"no scale", "scale", 0.0, "`scale` for command `status_bulb`: expected a scale"},
      {"a negative clip", "clipWidth", -1.0, "expected a length from 0"},
      {"far off the page", "left", 1e9, "expected a coordinate"},
      {"clip missing", "clipTop", platform::JsUndefined{}, "found undefined"},
  };
  for (const Case& c : cases) {
    FakeLight light;
    PageArgs args = WithPicture(1);
    args[c.name] = c.value;
    const Reply reply = Call(light, args);
    ASSERT_FALSE(reply.has_value()) << c.what;
    EXPECT_NE(reply.error().find(c.error), std::string::npos) << c.what << ": " << reply.error();
    EXPECT_TRUE(light.calls.empty()) << c.what;
  }
  FakeLight light;
  const Reply missing = Call(light, {});
  ASSERT_FALSE(missing.has_value());
  EXPECT_NE(missing.error().find("`level`"), std::string::npos);
}

TEST(StatusBulbCommand, APictureTheLightRefusesIsThePagesErrorAndShowsNoLevel) {
  FakeLight light;
  light.refuse = "the bulb's picture is not a PNG";
  EXPECT_EQ(Call(light, WithPicture(1)), Reply(std::unexpected(light.refuse)));
  EXPECT_TRUE(light.calls.empty());
}

}  // namespace
}  // namespace countdeck::bridge
