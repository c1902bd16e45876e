// The power command as the page calls it: the answer waits for the command's end, a failure
// carries its reason, and a console nobody looks at gets a desktop notice as well. The commands
// are fakes in a temporary folder that is the whole PATH.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "bridge/planned_moment.h"
#include "bridge/power_action_command.h"
#include "fakes/child_watcher.h"
#include "fakes/clock.h"
#include "fakes/desktop_warnings.h"
#include "fakes/speaker.h"
#include "fakes/systemctl_on_path.h"
#include "power/power_answer.h"

namespace countdeck::bridge {
namespace {

namespace fs = std::filesystem;
using platform::ChildEnd;

// Runs the page's power command on fakes and checks the answer, the desktop notice and whether a
// child process is being watched. Call clears what the last case left, then runs the command once.
// The fake watcher keeps the callback for the child's end, and the test fires it by hand, so
// reply_ stays empty until then unless the command could not start. in_view_ has to be set before
// Call.
class PowerActionCommandTest : public ::testing::Test {
 protected:
  // Calls the command; its answer lands in reply_, at once or when the test ends the child.
  void Call(const std::string& action) {
    reply_.reset();
    told_.clear();
    children_.watched.clear();
    // Gone when Call returns, while the test ends the child later. The answer and the notice must
    // therefore not need this object any more.
    PlannedMoment moment({clock_,
                          speaker_,
                          warnings_,
                          PowerActionContext{children_, [this] { return in_view_; },
                                             [this](const platform::PowerWarning& failure) {
                                               told_.push_back(failure.title + " / " +
                                                               failure.body);
                                             }},
                          {}});
    const CommandHandler command = PowerActionCommand(moment);
    command({{"action", action}}, PageReply([this](Reply answer) { reply_ = std::move(answer); }));
  }

  testing::SystemctlOnPath systemctl_;
  testing::FakeChildWatcher children_;
  testing::FakeClock clock_;
  testing::FakeSpeaker speaker_;
  testing::FakeWarnings warnings_;
  bool in_view_ = true;
  std::vector<std::string> told_;
  std::optional<Reply> reply_;
};

TEST_F(PowerActionCommandTest, AnswersWhenTheCommandHasEndedAndTellsTheDesktopOnlyWhenUnseen) {
  const std::string denied = "systemctl poweroff failed with exit status 1: Access denied";
  const struct {
    const char* what;
    bool in_view;
    // The status is in the form wait() gives, with the exit code in the high byte: 1 << 8 is 256
    // and reads as exit status 1. The line break after "Access denied" is dropped from the reason.
    ChildEnd end;
    Reply reply;
    std::vector<std::string> told;
  } cases[] = {
      {"accepted", false, {0, ""}, "\"Shutting down\"", {}},
      {"refused, console in view", true, {1 << 8, "Access denied\n"}, std::unexpected(denied), {}},
      {"refused, nobody looking",
       false,
       {1 << 8, "Access denied\n"},
       std::unexpected(denied),
       {"Shutdown failed / " + denied}},
  };
  for (const auto& c : cases) {
    in_view_ = c.in_view;
    Call("shutdown");
    EXPECT_FALSE(reply_) << c.what << ": answered before the command ended";
    // An ASSERT, because the next line indexes the first child.
    ASSERT_EQ(children_.watched.size(), 1u) << c.what;
    children_.watched[0].ended(c.end);
    EXPECT_EQ(reply_, c.reply) << c.what;
    EXPECT_EQ(told_, c.told) << c.what;
  }
}

TEST_F(PowerActionCommandTest, CommandsThatNeverStartAnswerAtOnceAndWatchNothing) {
  // With the program removed, starting it fails with error 2, the system's code for a missing
  // file.
  fs::remove(systemctl_.program());
  // Out of view, so a notice would be sent if one were due. An unknown action still gets none, but
  // a known one that cannot start does.
  in_view_ = false;
  const std::string missing = "No such file or directory (os error 2)";
  const struct {
    const char* action;
    std::string error;
    std::vector<std::string> told;
  } cases[] = {
      {"alarm", "Unknown action", {}},
      {"restart", missing, {"Restart failed / " + missing}},
  };
  for (const auto& c : cases) {
    Call(c.action);
    // No child's end is fired here, so the reply must already be there when Call returns.
    EXPECT_EQ(reply_, Reply(std::unexpected(c.error))) << c.action;
    EXPECT_EQ(told_, c.told) << c.action;
    EXPECT_TRUE(children_.watched.empty()) << c.action;
  }
}

}  // namespace
}  // namespace countdeck::bridge
