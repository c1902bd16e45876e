// Page messages through the bridge, as the web view hands them over: each row is a message from a
// caller, the reply the page gets and the calls the window gets.
#include "bridge/page_bridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "bridge/planned_moment.h"
#include "bridge/power_action_command.h"
#include "bridge/power_permission_command.h"
#include "bridge/sound_commands.h"
#include "bridge/status_light_command.h"
#include "bridge/stay_awake_command.h"
#include "bridge/window_operations.h"
#include "config/config.h"
#include "fakes/child_watcher.h"
#include "fakes/clock.h"
#include "fakes/desktop_warnings.h"
#include "fakes/speaker.h"
#include "fakes/window.h"

namespace countdeck::bridge {
namespace {

using testing::FakeWindow;
using Calls = std::vector<std::string>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::string kPage(kPageOrigin);
const std::string kMain(kMainWindowLabel);
// The caller that gets everything granted. The refusal tests change just its origin or just its
// labels, so a failing row shows which of the two the bridge stopped checking.
const Caller kConsole{kMain, kMain, kPage};

// A well-formed message: an object with `cmd` and an `args` object.
PostedMessage Message(std::string_view command, PageArgs args = {}) {
  // The first and third fields carry only the kind of the message and of its `args`, which is why
  // empty objects pass the shape checks. The argument values travel apart, in the fourth field.
  return {JsObject{}, std::string(command), JsObject{}, std::move(args)};
}

// Gives refusals the type of a success, so a row can hold either this or the JSON text the page
// receives, such as "null".
Reply Error(std::string text) {
  return std::unexpected(std::move(text));
}

struct Row {
  const char* what;
  PostedMessage message;
  Reply reply;
  // Left out, this means the window must see no call at all, so a refused row checks that without
  // saying so.
  Calls calls = {};
  Caller caller = kConsole;
  // Matters to window.hide, which minimizes instead when this is false.
  bool tray_hosted = true;
};

class PageBridge : public ::testing::Test {
 protected:
  PageBridge() {
    // The grants come from the program's own config builder rather than a list written here, so a
    // change in what it grants shows up as failing rows.
    auto config = BuildAppConfig(WindowOperationNames());
    EXPECT_TRUE(config) << config.error();
    grants_ = std::move(config->grants);
    commands_.Add(std::string(kExecuteActionCommand), PowerActionCommand(moment_));
    // This monitor is 2880 x 1620 physical pixels at scale 1.5, so 2880 / 1.5 = 1920 by 1620 / 1.5
    // = 1080 logical. The size and monitor rows depend on these numbers.
    window_.current_monitor = testing::kScaled;
  }

  Reply Handle(const PostedMessage& message, const Caller& caller = kConsole,
               bool tray_hosted = true) {
    // Built anew for each message because the tray answer differs by row. The window lookup knows
    // the main label alone and gives null for others.
    const PageBridgeContext context{grants_, commands_,
                                    [this](std::string_view label) -> platform::Window* {
                                      return label == kMainWindowLabel ? &window_ : nullptr;
                                    },
                                    [tray_hosted] { return tray_hosted; }};
    // Empty until the bridge answers, which tells silence from an error reply. The callback writes
    // to this local, so the answer has to come before Handle returns.
    std::optional<Reply> reply;
    HandlePageMessage(context, caller, message,
                      PageReply([&reply](Reply answer) { reply = std::move(answer); }));
    EXPECT_TRUE(reply) << "the page got no answer at once";
    // Without an answer, the caller still gets a Reply to compare, with a text that explains the
    // mismatch.
    return reply.value_or(Error("no answer"));
  }

  void Check(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      window_.calls.clear();
      EXPECT_EQ(Handle(row.message, row.caller, row.tray_hosted), row.reply) << row.what;
      EXPECT_EQ(window_.calls, row.calls) << row.what;
    }
  }

  GrantTable grants_;
  testing::FakeChildWatcher children_;
  testing::FakeClock clock_;
  testing::FakeSpeaker speaker_;
  testing::FakeWarnings warnings_;
  // Built from the fakes above, so it must stay declared after them. No message in these tests
  // gets a valid power action through, so no command starts and the callbacks can stay empty.
  PlannedMoment moment_{{clock_, speaker_, warnings_, PowerActionContext{children_, {}, {}}, {}}};
  CommandTable commands_;
  FakeWindow window_;
};

// In the first two rows `cmd` and `args` are unset as well, yet the error speaks of the whole
// message: its kind has to be checked before its fields.
TEST_F(PageBridge, MalformedMessagesAreRefusedBeforeAnythingRuns) {
  const auto no_object = [](std::string found) {
    return Error("invalid message: expected an object with `cmd` and `args`, found " + found);
  };
  Check({
      {"not an object", {JsNull{}, {}, {}, {}}, no_object("null")},
      {"an array", {JsArray{}, {}, {}, {}}, no_object("array")},
      {"cmd missing",
       {JsObject{}, JsUndefined{}, JsObject{}, {}},
       Error("invalid message: `cmd` must be a string, found undefined")},
      {"cmd a number", PostedMessage{JsObject{}, 3.0, JsObject{}, {}},
       Error("invalid message: `cmd` must be a string, found number")},
      {"args an array",
       {JsObject{}, std::string("window.show"), JsArray{}, {}},
       Error("invalid args for command `window.show`: expected an object, found array")},
  });
}

// A message's arguments can be tens of megabytes: they are converted only for a command that is
// known and let through, never for one refused by its name, origin or grant.
TEST_F(PageBridge, ArgumentsAreReadOnlyForACommandLetThrough) {
  const Caller foreign{kMain, kMain, "https://example.com"};
  const struct {
    const char* what;
    std::string_view command;
    Caller caller;
    // How often the arguments are converted. A 1 also rules out a second conversion of the same
    // message.
    int reads;
  } cases[] = {
      {"unknown", "frobnicate", kConsole, 0},
      {"a name of the window family that is no operation", "window.frobnicate", kConsole, 0},
      {"not granted", "window.unminimize", kConsole, 0},
      {"a window call from a foreign origin", "window.close", foreign, 0},
      {"a program command from a foreign origin", kExecuteActionCommand, foreign, 0},
      {"a granted window call", "window.current_monitor", kConsole, 1},
      {"a program command from the page", kExecuteActionCommand, kConsole, 1},
  };
  for (const auto& c : cases) {
    int reads = 0;
    // The arguments are given as a function instead of a value, so converting them can be counted.
    const PostedMessage message{JsObject{}, std::string(c.command), JsObject{},
                                PostedArgs([&reads] {
                                  ++reads;
                                  return PageArgs{};
                                })};
    // The reply is dropped on purpose: with empty arguments execute_action answers with an error,
    // but only the count matters here. Handle still insists on some answer.
    Handle(message, c.caller);
    EXPECT_EQ(reads, c.reads) << c.what;
  }
}

TEST_F(PageBridge, UnknownAndRefusedCallsTouchNoWindow) {
  const Caller foreign{kMain, kMain, "https://example.com"};
  // Right origin, wrong window: only the labels can get this caller refused.
  const Caller widget{"widget", "widget", kPage};
  // A complete and valid request, so the origin is the only ground left for refusing it.
  const PostedMessage shutdown =
      Message(kExecuteActionCommand, {{"action", std::string("shutdown")}});
  Check({
      {"unknown command", Message("frobnicate"), Error("unknown command `frobnicate`")},
      {"unknown from a foreign origin too",
       Message("frobnicate"),
       Error("unknown command `frobnicate`"),
       {},
       foreign},
      // Of the window family, but never the page's: it must not bring itself back from the tray.
      {"not granted", Message("window.unminimize"),
       Error("window.unminimize not allowed on window main, webview main, origin countdeck://app")},
      {"refused origin",
       Message("window.close"),
       Error("window.close not allowed on window main, webview main, origin https://example.com"),
       {},
       foreign},
      {"refused window",
       Message("window.close"),
       Error("window.close not allowed on window widget, webview widget, origin countdeck://app"),
       {},
       widget},
      {"power action from a foreign origin",
       shutdown,
       Error("execute_action not allowed from origin https://example.com"),
       {},
       foreign},
  });
}

// The program's own commands need no grant and run for any window of the page, but only from the
// page origin: one message from a foreign document must not power the machine off.
TEST_F(PageBridge, TheProgramsOwnCommandsRunOnlyFromThePageOrigin) {
  const std::string_view own[] = {
      kExecuteActionCommand, kCountdownPlanCommand, kPowerPermissionCommand, kStayAwakeCommand,
      kStatusLightCommand,   kSoundLoadCommand,     kSoundPlayCommand,       kSoundStopCommand};
  std::vector<std::string> ran;
  for (const std::string_view name : own) {
    // Adding execute_action again must replace the fixture's handler. Otherwise its call without
    // an `action` would answer with an argument error instead of null.
    commands_.Add(std::string(name), [&ran, name](const PageArgs&, const PageReply& reply) {
      ran.emplace_back(name);
      reply.Send(std::string("null"));
    });
  }
  // Near misses of the page origin: a longer host catches a prefix match, a capital letter catches
  // a comparison that ignores case, and the empty string catches a missing origin taken for the
  // page.
  const std::string_view foreign_origins[] = {"https://example.com", "countdeck://app.evil",
                                              "countdeck://App", ""};
  for (const std::string_view name : own) {
    ran.clear();
    EXPECT_EQ(Handle(Message(name)), Reply("null")) << name;
    EXPECT_EQ(Handle(Message(name), {"other", "other", kPage}), Reply("null")) << name;
    // One run for the main window and one for "other". The count must still be 2 after the foreign
    // origins.
    EXPECT_EQ(ran.size(), 2u) << name;
    for (const std::string_view origin : foreign_origins) {
      EXPECT_EQ(Handle(Message(name), {kMain, kMain, std::string(origin)}),
                Error(std::string(name) + " not allowed from origin " + std::string(origin)));
    }
    EXPECT_EQ(ran.size(), 2u) << name << " ran for a foreign origin";
  }
}

// A missing value or one of the wrong kind is reported with the kind found. NaN is a number but
// not finite, so its text ends without one, and a number out of range is quoted itself.
// "hibernate" is a proper string, so it passes the argument check and the command refuses it.
TEST_F(PageBridge, BadArgumentsAreNamedAndTouchNoWindow) {
  const auto bad = [](std::string name, std::string command, std::string wanted) {
    return Error("invalid args `" + name + "` for command `" + command + "`: expected " + wanted);
  };
  Check({
      {"width a string",
       Message("window.set_size", {{"width", std::string("320")}, {"height", 160.0}}),
       bad("width", "window.set_size", "a finite number, found string")},
      {"height not a number", Message("window.set_size", {{"width", 320.0}, {"height", kNaN}}),
       bad("height", "window.set_size", "a finite number")},
      {"y missing", Message("window.set_position", {{"x", 10.0}}),
       bad("y", "window.set_position", "a finite number, found nothing")},
      // Past any screen, a size or position would wrap on its way into the window system.
      {"width past any screen", Message("window.set_size", {{"width", 3e9}, {"height", 160.0}}),
       bad("width", "window.set_size", "a number of logical pixels from 1 to 32767, found 3e+09")},
      {"height below one", Message("window.set_size", {{"width", 320.0}, {"height", -160.0}}),
       bad("height", "window.set_size", "a number of logical pixels from 1 to 32767, found -160")},
      {"x past any screen", Message("window.set_position", {{"x", -1e10}, {"y", 0.0}}),
       bad("x", "window.set_position",
           "a number of logical pixels from -32767 to 32767, found -1e+10")},
      {"value a number", Message("window.set_always_on_top", {{"value", 1.0}}),
       bad("value", "window.set_always_on_top", "a boolean, found number")},
      {"action missing", Message(kExecuteActionCommand),
       bad("action", "execute_action", "a string, found nothing")},
      {"unknown action", Message(kExecuteActionCommand, {{"action", std::string("hibernate")}}),
       Error("Unknown action")},
  });
}

TEST_F(PageBridge, GrantedCallsMakeExactlyTheirWindowCall) {
  // A width of 3000 is within the accepted 1 to 32767, so it is cut to the monitor's 1920 rather
  // than refused, and the height of 160 stays. The monitor row lists no calls because the fake
  // does not record that query.
  Check({
      {"size",
       Message("window.set_size", {{"width", 320.0}, {"height", 160.0}}),
       "null",
       {"size 320,160"}},
      {"size larger than the monitor (1920 x 1080 logical)",
       Message("window.set_size", {{"width", 3000.0}, {"height", 160.0}}),
       "null",
       {"size 1920,160"}},
      {"position",
       Message("window.set_position", {{"x", 1600.5}, {"y", -20.0}}),
       "null",
       {"logical position 1600.5,-20"}},
      {"always on top",
       Message("window.set_always_on_top", {{"value", true}}),
       "null",
       {"always on top"}},
      {"hide with a tray host", Message("window.hide"), "null", {"hide"}},
      // Without one, nothing could bring a hidden window back.
      {"hide without a tray host", Message("window.hide"), "null", {"minimize"}, kConsole, false},
      {"monitor", Message("window.current_monitor"),
       R"({"position":{"x":0,"y":0},"size":{"width":2880,"height":1620},"scaleFactor":1.5})"},
  });
}

TEST_F(PageBridge, AWindowThatFailsIsReportedAsItFailed) {
  // The fake still records the call it fails, so the row can check both that the window was asked
  // and that its error text reaches the page unchanged.
  window_.fail_everything = true;
  Check({{"close", Message("window.close"), Error("window gone"), {"close"}}});
}

// Each operation of the table is granted to the console and reaches the window: no name of the
// table is missing from the grants, and none is shadowed by another.
TEST_F(PageBridge, EveryWindowOperationIsGrantedAndRuns) {
  // One set holds the arguments of every operation, so the loop needs no cases. An operation must
  // ignore those it does not use.
  const PageArgs good{
      {"width", 320.0}, {"height", 160.0}, {"x", 0.0}, {"y", 0.0}, {"value", false}};
  std::vector<std::string> seen;
  for (const WindowOperation& operation : WindowOperations()) {
    window_.calls.clear();
    // Runs with a tray host by default. Without one, window.hide would record "minimize" and could
    // look like another operation's call.
    const Reply reply = Handle(Message(operation.name, good));
    EXPECT_TRUE(reply) << operation.name << ": " << reply.error();
    if (operation.name != "window.current_monitor") {
      EXPECT_EQ(window_.calls.size(), 1u) << operation.name;
      // EXPECT_EQ does not end the test, so an empty list has to be kept away from front().
      if (!window_.calls.empty())
        seen.push_back(window_.calls.front());
    }
  }
  // adjacent_find compares neighbours only, so equal calls must be sorted next to each other
  // first.
  std::ranges::sort(seen);
  EXPECT_EQ(std::ranges::adjacent_find(seen), seen.end()) << "two operations make one call";
  EXPECT_EQ(WindowOperationNames().size(), WindowOperations().size());
}

}  // namespace
}  // namespace countdeck::bridge
