// The desktop warning before a power action as the page asks for it: arguments, the texts the
// desktop shows, and the one answer the page gets for each warning.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/page_bridge.h"
#include "bridge/power_warning_command.h"
#include "bridge/window_operations.h"
#include "config/config.h"
#include "fakes/desktop_warnings.h"

namespace countdeck::bridge {
namespace {

using platform::PowerWarning;
using platform::WarningEnd;
using platform::WarningEnded;
using testing::FakeWarnings;

// Every answer the page got, in order.
struct Answers {
  PageReply Reply() {
    return PageReply([this](bridge::Reply answer) { got.push_back(std::move(answer)); });
  }
  std::vector<bridge::Reply> got;
};

Reply Error(std::string text) {
  return std::unexpected(std::move(text));
}

PageArgs Warn(std::string action, double seconds) {
  return {{"action", std::move(action)}, {"seconds", seconds}};
}

TEST(PowerWarning, NamesTheActionAndTheTimeLeft) {
  const struct {
    std::string action;
    double seconds;
    Result<std::string> shown;
  } cases[] = {
      {"shutdown", 30, "Shutdown in 30 s / The computer shuts down when the countdown ends."},
      {"restart", 30, "Restart in 30 s / The computer restarts when the countdown ends."},
      {"sleep", 12, "Sleep in 12 s / The computer goes to sleep when the countdown ends."},
      {"alarm", 30, std::unexpected("Unknown action")},
      {"shutdown", 0,
       std::unexpected("invalid args `seconds` for command `power_warning`: "
                       "expected whole seconds from 1 to 362439")},
      {"shutdown", 2.5,
       std::unexpected("invalid args `seconds` for command `power_warning`: "
                       "expected whole seconds from 1 to 362439")},
  };
  for (const auto& c : cases) {
    const auto warning = PowerWarningFor(c.action, c.seconds);
    const Result<std::string> shown =
        warning ? Result<std::string>(warning->title + " / " + warning->body)
                : std::unexpected(warning.error());
    EXPECT_EQ(shown, c.shown) << c.action << " " << c.seconds;
  }
}

TEST(PowerWarning, AnswersOnceWhenTheWarningEnds) {
  const struct {
    const char* what;
    Result<WarningEnd> end;
    Reply answer;
  } cases[] = {
      {"Abort chosen", WarningEnd::kAborted, "\"abort\""},
      {"closed on the desktop", WarningEnd::kDismissed, "\"dismissed\""},
      {"no notification service",
       std::unexpected(std::string("The name org.freedesktop.Notifications was not provided")),
       Error("The name org.freedesktop.Notifications was not provided")},
  };
  for (const auto& c : cases) {
    FakeWarnings desktop;
    Answers answers;
    PowerWarningCommand(desktop)(Warn("shutdown", 30), answers.Reply());
    EXPECT_EQ(desktop.shown.size(), 1u) << c.what;
    EXPECT_TRUE(answers.got.empty()) << c.what << ": answered before the warning ended";
    desktop.End(c.end);
    desktop.End(WarningEnd::kDismissed);  // a second end changes nothing
    EXPECT_EQ(answers.got, std::vector{c.answer}) << c.what;
  }
}

TEST(PowerWarning, NoneWithdrawsTheShownWarning) {
  FakeWarnings desktop;
  Answers shown;
  Answers withdrawn;
  PowerWarningCommand(desktop)(Warn("restart", 30), shown.Reply());
  PowerWarningCommand(desktop)({{"action", std::string("none")}}, withdrawn.Reply());
  EXPECT_EQ(shown.got, std::vector<Reply>{"\"withdrawn\""});
  EXPECT_EQ(withdrawn.got, std::vector<Reply>{"\"withdrawn\""});
}

TEST(PowerWarning, BadArgumentsShowNothing) {
  const struct {
    const char* what;
    PageArgs args;
    Reply answer;
  } cases[] = {
      {"no action",
       {},
       Error("invalid args `action` for command `power_warning`: expected a "
             "string, found nothing")},
      {"no seconds",
       {{"action", std::string("sleep")}},
       Error("invalid args `seconds` for command `power_warning`: expected a finite number, found "
             "nothing")},
      {"alarm mode", Warn("alarm", 30), Error("Unknown action")},
  };
  for (const auto& c : cases) {
    FakeWarnings desktop;
    Answers answers;
    PowerWarningCommand(desktop)(c.args, answers.Reply());
    EXPECT_TRUE(desktop.shown.empty()) << c.what;
    EXPECT_EQ(answers.got, std::vector{c.answer}) << c.what;
  }
}

TEST(PowerWarning, OnlyThePageMayAskThroughTheBridge) {
  auto config = BuildAppConfig(WindowOperationNames());
  ASSERT_TRUE(config) << config.error();
  FakeWarnings desktop;
  CommandTable commands;
  commands.Add(std::string(kPowerWarningCommand), PowerWarningCommand(desktop));
  const PageBridgeContext context{config->grants, commands,
                                  [](std::string_view) -> platform::Window* { return nullptr; },
                                  [] { return true; }};
  const PostedMessage message{JsObject{}, std::string(kPowerWarningCommand), JsObject{},
                              Warn("shutdown", 30)};
  const std::string main(kMainWindowLabel);

  Answers foreign;
  HandlePageMessage(context, {main, main, "https://example.com"}, message, foreign.Reply());
  EXPECT_EQ(foreign.got,
            std::vector{Error("power_warning not allowed from origin https://example.com")});
  EXPECT_TRUE(desktop.shown.empty());

  Answers page;
  HandlePageMessage(context, {main, main, std::string(kPageOrigin)}, message, page.Reply());
  EXPECT_EQ(desktop.shown.size(), 1u);
  desktop.End(WarningEnd::kAborted);
  EXPECT_EQ(page.got, std::vector<Reply>{"\"abort\""});
}

}  // namespace
}  // namespace countdeck::bridge
