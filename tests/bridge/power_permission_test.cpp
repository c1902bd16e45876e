// Whether a power action may run here, as the page asks when a sequence is engaged: the row's
// question to the system, its word passed on only when it is one the page knows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/power_permission_command.h"

namespace countdeck::bridge {
namespace {

// Answers every question with the word (or the failure) the test set.
class FakePermissions : public platform::PermissionAsker {
 public:
  void Ask(std::string_view query, platform::PermissionAnswered answered) override {
    asked.emplace_back(query);
    answered(answer);
  }
  Result<std::string> answer = std::string("yes");
  std::vector<std::string> asked;
};

TEST(PowerPermission, AsksTheRowsQuestionAndPassesOnKnownWordsOnly) {
  const struct {
    std::string action;
    Result<std::string> system_says;
    std::vector<std::string> asked;
    Reply reply;
  } cases[] = {
      {"shutdown", "yes", {"CanPowerOff"}, "\"yes\""},
      {"restart", "challenge", {"CanReboot"}, "\"challenge\""},
      {"sleep", "no", {"CanSuspend"}, "\"no\""},
      {"shutdown", "na", {"CanPowerOff"}, "\"na\""},
      // A word the page does not know, or no logind at all: the page arms as it always has.
      {"shutdown", "\"yes\"", {"CanPowerOff"}, "\"unknown\""},
      {"shutdown", std::unexpected("no system bus: no such file"), {"CanPowerOff"}, "\"unknown\""},
      {"alarm", "yes", {}, std::unexpected("Unknown action")},
      {"Shutdown", "yes", {}, std::unexpected("Unknown action")},
  };
  for (const auto& c : cases) {
    FakePermissions permissions;
    permissions.answer = c.system_says;
    std::optional<Reply> reply;
    PowerPermissionCommand(permissions)(
        {{"action", c.action}}, PageReply([&reply](Reply answer) { reply = std::move(answer); }));
    EXPECT_EQ(reply, c.reply) << c.action;
    EXPECT_EQ(permissions.asked, c.asked) << c.action;
  }
}

TEST(PowerPermission, ActionThatIsNotTextAsksNothing) {
  FakePermissions permissions;
  std::optional<Reply> reply;
  PowerPermissionCommand(permissions)(
      {{"action", 1.0}}, PageReply([&reply](Reply answer) { reply = std::move(answer); }));
  ASSERT_TRUE(reply);
  EXPECT_FALSE(*reply);
  EXPECT_TRUE(permissions.asked.empty());
}

}  // namespace
}  // namespace countdeck::bridge
