// The host's keeping of a countdown's moment, on a clock the test moves: the act at the moment
// when the page is held up, the page's own late request taken as the same act, pauses, aborts,
// a page loaded again, and the warning's rule as a state of the window and the time left.
#include "bridge/planned_moment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fakes/child_watcher.h"
#include "fakes/clock.h"
#include "fakes/desktop_warnings.h"
#include "fakes/speaker.h"
#include "fakes/systemctl_on_path.h"

namespace countdeck::bridge {
namespace {

namespace fs = std::filesystem;
using platform::PlayEnd;
using platform::WarningEnd;

class PlannedMomentTest : public ::testing::Test {
 protected:
  // The page plans the mode's act `in_ms` from now; the plan's answer goes to plan_answers.
  void Plan(const std::string& mode, std::int64_t in_ms, int channel = -1) {
    MomentPlan plan{mode, clock_.NowMs() + in_ms};
    plan.alarm_channel = channel;
    moment_.Plan(plan, PageReply([this](Reply answer) {
                   plan_answers.push_back(answer ? *answer : "error: " + answer.error());
                 }));
  }
  void PageActs(const std::string& action) {
    moment_.RunPowerAction(action, PageReply([this](Reply answer) {
                             page_answers.push_back(answer ? *answer : "error: " + answer.error());
                           }));
  }
  // Ends every power command started so far as a success.
  void CommandsEnd() {
    for (auto& watched : children_.watched) {
      if (auto ended = std::exchange(watched.ended, nullptr))
        ended({0, ""});
    }
  }
  int Commands() const { return static_cast<int>(children_.watched.size()); }

  testing::SystemctlOnPath systemctl_;
  testing::FakeClock clock_;
  testing::FakeSpeaker speaker_;
  testing::FakeWarnings warnings_;
  testing::FakeChildWatcher children_;
  bool in_view_ = true;
  std::vector<std::string> told_;
  // Before the moment, which answers a plan still open as it goes.
  std::vector<std::string> warning_failures;
  std::vector<std::string> plan_answers;
  std::vector<std::string> page_answers;
  PlannedMoment moment_{{clock_, speaker_, warnings_,
                         PowerActionContext{children_, [this] { return in_view_; },
                                            [this](const platform::PowerWarning& failure) {
                                              told_.push_back(failure.title);
                                            }},
                         [this](const std::string& why) { warning_failures.push_back(why); }}};
};

// One step of an event order: at `at_ms` after the first plan (a 10 s shutdown), what happens.
struct Step {
  std::int64_t at_ms;
  std::string event;  // "pause", "resume", "abort", "page acts", "page gone", "plan again"
};

struct Order {
  std::string name;
  std::vector<Step> steps;
  int commands;         // power commands run by the end, 40 s in
  int command_started;  // ms after the first plan the first command ran, or -1
  int page_answers;     // answers the page's requests got
};

TEST_F(PlannedMomentTest, ThePowerActionRunsOnceWhateverOrderTheEventsComeIn) {
  const std::vector<Order> orders = {
      {"the page hung across the moment; its late request joins",
       {{13'000, "page acts"}},
       1,
       10'000 + static_cast<int>(kPageGraceMs),
       1},
      {"the page acts on time; the host leaves it", {{10'050, "page acts"}}, 1, 10'050, 1},
      {"the page never acts", {}, 1, 10'000 + static_cast<int>(kPageGraceMs), 0},
      {"paused at 5 s, resumed 20 s later with 5 s left: acts then",
       {{5'000, "pause"}, {25'000, "resume"}},
       1,
       30'000 + static_cast<int>(kPageGraceMs),
       0},
      {"paused and never resumed", {{5'000, "pause"}}, 0, -1, 0},
      {"aborted", {{4'000, "abort"}}, 0, -1, 0},
      {"page reloaded before the moment, the new page plans it again and acts late",
       {{4'000, "page gone"}, {6'000, "plan again"}, {12'000, "page acts"}},
       1,
       10'000 + static_cast<int>(kPageGraceMs),
       1},
      {"page reloaded across the moment: taken up after it, its request joins",
       {{8'000, "page gone"}, {12'000, "plan again"}, {12'010, "page acts"}},
       1,
       10'000 + static_cast<int>(kPageGraceMs),
       1},
      {"page reloaded across the moment: taken up 4 s after it, due at once, its request joins",
       {{8'000, "page gone"}, {14'000, "plan due now"}, {14'010, "page acts"}},
       1,
       10'000 + static_cast<int>(kPageGraceMs),
       1},
  };
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    TearDown();
    SetUp();
    children_.watched.clear();
    page_answers.clear();
    const std::int64_t start = clock_.NowMs();
    Plan("shutdown", 10'000);
    int started_at = -1;
    auto advance_to = [&](std::int64_t at) {
      while (clock_.NowMs() - start < at) {
        clock_.Advance(10);
        if (started_at < 0 && Commands() > 0)
          started_at = static_cast<int>(clock_.NowMs() - start);
      }
    };
    for (const Step& step : order.steps) {
      advance_to(step.at_ms);
      if (step.event == "pause" || step.event == "abort")
        moment_.Withdraw();
      else if (step.event == "resume")
        Plan("shutdown", 5'000);
      else if (step.event == "page acts")
        PageActs("shutdown");
      else if (step.event == "page gone")
        moment_.PageGone();
      else if (step.event == "plan again")
        moment_.Plan({"shutdown", start + 10'000}, PageReply([](Reply) {}));
      else if (step.event == "plan due now")
        moment_.Plan({"shutdown", clock_.NowMs()}, PageReply([](Reply) {}));
      if (started_at < 0 && Commands() > 0)
        started_at = static_cast<int>(clock_.NowMs() - start);
    }
    advance_to(40'000);
    CommandsEnd();
    EXPECT_EQ(Commands(), order.commands);
    if (order.command_started >= 0) {
      EXPECT_NEAR(started_at, order.command_started, 10);
    }
    EXPECT_EQ(static_cast<int>(page_answers.size()), order.page_answers);
    for (const std::string& answer : page_answers)
      EXPECT_EQ(answer, "\"Shutting down\"");
  }
}

TEST_F(PlannedMomentTest, APageGoneForGoodLeavesNoPlanBehind) {
  Plan("shutdown", 30'000);
  moment_.PageGone();
  clock_.Advance(kUnclaimedPlanMs + 100);
  clock_.Advance(40'000);
  EXPECT_EQ(Commands(), 0);
}

TEST_F(PlannedMomentTest, AnotherActionOrNoPlanRunsAsAsked) {
  PageActs("restart");
  Plan("shutdown", 10'000);
  PageActs("sleep");
  EXPECT_EQ(Commands(), 2);
  CommandsEnd();
  EXPECT_EQ(page_answers.size(), 2u);
}

// A 40 s shutdown; each step sets the window at its seconds shown, then the countdown runs on.
struct ViewOrder {
  std::string name;
  std::vector<std::pair<int, std::string>> steps;  // seconds shown, then "away", "back",
                                                   // "dismissed", "pause", "resume", "fails"
  std::vector<std::string> shown;                  // warnings' titles, in order
  int open_at_end;                                 // a warning still shown at 2 s left
};

TEST_F(PlannedMomentTest, TheWarningIsAStateOfTheWindowAndTheTimeLeft) {
  const std::vector<ViewOrder> orders = {
      {"out of view all along", {{40, "away"}}, {"Shutdown in 30 s"}, 1},
      {"in view all along", {}, {}, 0},
      {"away at 25 s", {{25, "away"}}, {"Shutdown in 25 s"}, 1},
      {"away at 25, back at 20", {{25, "away"}, {20, "back"}}, {"Shutdown in 25 s"}, 0},
      {"away, back, away again",
       {{25, "away"}, {20, "back"}, {12, "away"}},
       {"Shutdown in 25 s", "Shutdown in 12 s"},
       1},
      {"closed by the person: not again while away",
       {{40, "away"}, {28, "dismissed"}},
       {"Shutdown in 30 s"},
       0},
      {"closed by the person, then seen, then away again",
       {{40, "away"}, {28, "dismissed"}, {20, "back"}, {15, "away"}},
       {"Shutdown in 30 s", "Shutdown in 15 s"},
       1},
      {"closed by the person, then a glance between two looks, then away",
       {{40, "away"}, {28, "dismissed"}, {20, "glance"}},
       {"Shutdown in 30 s", "Shutdown in 20 s"},
       1},
      {"paused while warned: withdrawn; resumed: warned again",
       {{40, "away"}, {25, "pause"}, {25, "resume"}},
       {"Shutdown in 30 s", "Shutdown in 25 s"},
       1},
      {"the desktop could not take it: asked again a second later",
       {{40, "fails"}, {40, "away"}},
       {"Shutdown in 30 s", "Shutdown in 29 s"},
       1},
  };
  for (const ViewOrder& order : orders) {
    SCOPED_TRACE(order.name);
    warnings_ = testing::FakeWarnings();
    in_view_ = true;
    moment_.Withdraw();
    // 40 s shown after the arming press means the act 41 s away.
    std::int64_t due = clock_.NowMs() + 41'000;
    Plan("shutdown", 41'000);
    bool fail_next = false;
    auto shown_now = [&] { return static_cast<int>((due - clock_.NowMs() + 999) / 1000 - 1); };
    auto run_to = [&](int seconds) {
      while (shown_now() > seconds || (due - clock_.NowMs()) % 1000 != 0) {
        clock_.Advance(50);
        if (fail_next && !warnings_.shown.empty()) {
          fail_next = false;
          warnings_.End(std::unexpected(std::string("no notification service")));
        }
      }
    };
    for (const auto& [seconds, event] : order.steps) {
      run_to(seconds);
      if (event == "away")
        in_view_ = false;
      else if (event == "back")
        in_view_ = true;
      else if (event == "glance") {
        // The window tells of each change, however short the look.
        in_view_ = true;
        moment_.ViewChanged();
        in_view_ = false;
        moment_.ViewChanged();
      } else if (event == "dismissed")
        warnings_.End(WarningEnd::kDismissed);
      else if (event == "pause")
        moment_.Withdraw();
      else if (event == "resume") {
        due = clock_.NowMs() + (seconds + 1) * 1000;
        Plan("shutdown", (seconds + 1) * 1000);
      } else if (event == "fails")
        fail_next = true;
    }
    run_to(2);
    std::vector<std::string> titles;
    for (const std::string& shown : warnings_.shown)
      titles.push_back(shown.substr(0, shown.find(" / ")));
    EXPECT_EQ(titles, order.shown);
    EXPECT_EQ(warnings_.Open() ? 1 : 0, order.open_at_end);
    // At 00:00:00 the act is a tick away: no warning is left then.
    run_to(0);
    clock_.Advance(500);
    EXPECT_FALSE(warnings_.Open());
  }
}

TEST_F(PlannedMomentTest, AWarningTheDesktopCannotTakeIsAskedForEachSecondAndToldOnce) {
  in_view_ = false;
  Plan("shutdown", 31'000);
  for (int i = 0; i < 3; ++i) {
    clock_.Advance(100);
    warnings_.End(std::unexpected(std::string("no notification service")));
    clock_.Advance(kWarningRetryMs + kViewCheckMs);
  }
  EXPECT_EQ(warnings_.shown.size(), 4u);
  EXPECT_EQ(warning_failures, std::vector<std::string>{"no notification service"});
}

TEST_F(PlannedMomentTest, TheWarningsAbortEndsThePlanAndIsItsAnswer) {
  in_view_ = false;
  Plan("shutdown", 31'000);
  clock_.Advance(100);
  ASSERT_EQ(warnings_.shown.size(), 1u);
  warnings_.End(WarningEnd::kAborted);
  EXPECT_EQ(plan_answers, std::vector<std::string>{"\"abort\""});
  clock_.Advance(40'000);
  EXPECT_EQ(Commands(), 0);
  // The page's tick, held up past the Abort, is refused.
  PageActs("shutdown");
  EXPECT_EQ(Commands(), 0);
}

TEST_F(PlannedMomentTest, AnAbortWhileThePageIsGoneIsTheNewPagesAnswer) {
  in_view_ = false;
  Plan("shutdown", 20'000);
  clock_.Advance(100);
  moment_.PageGone();
  warnings_.End(WarningEnd::kAborted);
  plan_answers.clear();
  Plan("shutdown", 18'000);
  EXPECT_EQ(plan_answers, std::vector<std::string>{"\"abort\""});
  clock_.Advance(40'000);
  EXPECT_EQ(Commands(), 0);
}

TEST_F(PlannedMomentTest, AnAlarmModeIsNeverWarned) {
  in_view_ = false;
  Plan("alarm", 20'000, 3);
  clock_.Advance(19'000);
  EXPECT_TRUE(warnings_.shown.empty());
}

TEST_F(PlannedMomentTest, TheHostRingsTheAlarmAndThePagesLatePlayJoinsIt) {
  Plan("alarm", 5'000, 3);
  clock_.Advance(5'000 + kPageGraceMs);
  ASSERT_EQ(speaker_.calls, std::vector<std::string>{"play 3 at 1.0 from the start"});
  // It loops on its own while the page is held up.
  speaker_.plays.back()(PlayEnd::kEnded);
  EXPECT_EQ(speaker_.calls.size(), 2u);
  // The page's ring joins the play that sounds: no second play, its answer at that play's end.
  std::optional<Result<PlayEnd>> page_end;
  moment_.speaker().Play(3, 1, false, [&](Result<PlayEnd> end) { page_end = std::move(end); });
  EXPECT_EQ(speaker_.calls.size(), 2u);
  speaker_.plays.back()(PlayEnd::kEnded);
  ASSERT_TRUE(page_end && *page_end);
  EXPECT_EQ(**page_end, PlayEnd::kEnded);
  // The host plays it again at once; the page's loop joins that play too.
  EXPECT_EQ(speaker_.calls.size(), 3u);
  moment_.speaker().Play(3, 1, false, [](Result<PlayEnd>) {});
  EXPECT_EQ(speaker_.calls.size(), 3u);
}

TEST_F(PlannedMomentTest, AnAlarmThePageRingsAtTheMomentLoopsThoughThePageIsHeldUpLater) {
  Plan("alarm", 5'000, 3);
  clock_.Advance(5'000);
  std::optional<Result<PlayEnd>> page_end;
  moment_.speaker().Play(3, 1, false, [&](Result<PlayEnd> end) { page_end = std::move(end); });
  clock_.Advance(5'000);
  EXPECT_EQ(speaker_.calls, std::vector<std::string>{"play 3 at 1.0 from the start"});
  // The page hears of the end, but is held up: the host plays on.
  speaker_.plays.back()(PlayEnd::kEnded);
  ASSERT_TRUE(page_end && *page_end);
  EXPECT_EQ(speaker_.calls.size(), 2u);
  // Silenced by the page: its stop ends the ring for good.
  moment_.speaker().Stop(3);
  speaker_.plays.back()(PlayEnd::kStopped);
  clock_.Advance(5'000);
  EXPECT_EQ(speaker_.calls.back(), "stop 3");
  EXPECT_EQ(speaker_.calls.size(), 3u);
}

TEST_F(PlannedMomentTest, AnAlarmWithoutItsLoopEndsAfterOnePlay) {
  MomentPlan plan{"alarm", clock_.NowMs() + 1'000, 3, 1, false};
  moment_.Plan(plan, PageReply([](Reply) {}));
  clock_.Advance(1'000 + kPageGraceMs);
  speaker_.plays.back()(PlayEnd::kEnded);
  clock_.Advance(5'000);
  EXPECT_EQ(speaker_.calls.size(), 1u);
}

TEST_F(PlannedMomentTest, ThePagesSilenceStopsTheAlarmItJoinedAndItsPlayAnswersStopped) {
  Plan("alarm", 5'000, 3);
  clock_.Advance(5'000 + kPageGraceMs);
  std::optional<Result<PlayEnd>> page_end;
  moment_.speaker().Play(3, 1, false, [&](Result<PlayEnd> end) { page_end = std::move(end); });
  moment_.Withdraw();
  EXPECT_EQ(speaker_.calls.back(), "stop 3");
  EXPECT_FALSE(page_end);
  speaker_.plays.back()(PlayEnd::kStopped);
  ASSERT_TRUE(page_end && *page_end);
  EXPECT_EQ(**page_end, PlayEnd::kStopped);
  clock_.Advance(5'000);
  EXPECT_EQ(speaker_.calls.size(), 2u);
}

TEST_F(PlannedMomentTest, ARingingAlarmIsTriedAgainAndSilencedWithThePlan) {
  Plan("alarm", 1'000, 2);
  clock_.Advance(1'000 + kPageGraceMs);
  speaker_.plays.back()(std::unexpected(std::string("no sound server")));
  clock_.Advance(kAlarmRetryMs);
  EXPECT_EQ(speaker_.calls.size(), 2u);
  moment_.Withdraw();
  EXPECT_EQ(speaker_.calls.back(), "stop 2");
  speaker_.plays.back()(PlayEnd::kStopped);
  clock_.Advance(5'000);
  EXPECT_EQ(speaker_.calls.size(), 3u);
}

}  // namespace
}  // namespace countdeck::bridge
