// Any message a page could post, from any caller, through the host's one entry point for page
// calls. What must hold: a malformed message, a refused operation or a bad argument is an error
// that names what is wrong and touches no window; a good call makes exactly its one window call,
// with exactly the page's values. The power command runs with a PATH that holds no program, so
// nothing is ever started; the power warning goes to desktop warnings that record it.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command_table.h"
#include "bridge/page_bridge.h"
#include "bridge/power_action_command.h"
#include "bridge/power_warning_command.h"
#include "bridge/status_light_command.h"
#include "bridge/window_operations.h"
#include "config/config.h"
#include "config/grants.h"
#include "fakes/status_light.h"
#include "fakes/window.h"

namespace {

using countdeck::kMainWindowLabel;
using countdeck::Result;
using countdeck::Status;
using countdeck::bridge::Caller;
using countdeck::bridge::CommandTable;
using countdeck::bridge::JsArray;
using countdeck::bridge::JsNull;
using countdeck::bridge::JsObject;
using countdeck::bridge::JsOther;
using countdeck::bridge::JsUndefined;
using countdeck::bridge::JsValue;
using countdeck::bridge::PageArgs;
using countdeck::bridge::PageBridgeContext;
using countdeck::bridge::PageReply;
using countdeck::bridge::PostedMessage;
using countdeck::bridge::Reply;
using countdeck::bridge::WindowOperationNames;
using countdeck::testing::FakeStatusLight;
using countdeck::testing::FakeWindow;
using namespace countdeck::platform;

constexpr char kNoPrograms[] = "/nonexistent/countdeck-fuzz-path";

// Names the page has no command of, beside those it has (the bridge's own tables).
constexpr std::string_view kUnknownCommands[] = {
    "window.maximize",    "window.set_focus", "window.unminimize",
    "external_link.open", "execute_action ",  "window.",
};

const std::vector<std::string_view>& Commands() {
  static const std::vector<std::string_view> commands = [] {
    std::vector<std::string_view> all(WindowOperationNames().begin(), WindowOperationNames().end());
    all.push_back(countdeck::bridge::kExecuteActionCommand);
    all.push_back(countdeck::bridge::kPowerWarningCommand);
    all.push_back(countdeck::bridge::kStatusLightCommand);
    all.insert(all.end(), std::begin(kUnknownCommands), std::end(kUnknownCommands));
    return all;
  }();
  return commands;
}
constexpr std::string_view kArgumentNames[] = {
    "width",   "height",    "x",          "y",           "value",     "action",
    "show",    "image",     "scale",      "left",        "top",       "clipLeft",
    "clipTop", "clipWidth", "clipHeight", "blinkLevels", "blinkStep", "seconds"};
constexpr std::string_view kTexts[] = {"shutdown",
                                       "1,0.55,0.1,0.55",
                                       "restart",
                                       "sleep",
                                       "none",
                                       "Shutdown",
                                       "shutdown\n",
                                       "main",
                                       "",
                                       "data:image/png;base64,UE5HIQ==",
                                       "data:image/png;base64,UE5HI",
                                       "data:image/png;base64,"};
constexpr std::string_view kLabels[] = {"main", "Main", "", "main ", "widget"};
constexpr std::string_view kOrigins[] = {
    "countdeck://app", "countdeck://app/", "countdeck://App", "http://countdeck.app", "null", ""};

// Records the warnings shown and taken back; a shown one ends at once, as the input says.
class RecordingWarnings : public DesktopWarnings {
 public:
  Result<WarningEnd> end = WarningEnd::kWithdrawn;
  std::vector<std::string> calls;

  void Show(const PowerWarning& warning, WarningEnded ended) override {
    calls.push_back("show " + warning.title + " / " + warning.body);
    ended(end);
  }
  void Withdraw() override { calls.push_back("withdraw"); }
  void ShowFailure(const PowerWarning& failure) override {
    calls.push_back("failure " + failure.title + " / " + failure.body);
  }
};

// With no program on PATH no power command ever starts, so nothing is ever watched.
class NoChildren : public countdeck::platform::ChildWatcher {
 public:
  void Watch(pid_t, countdeck::UniqueFd, std::chrono::milliseconds,
             countdeck::platform::ChildEnded) override {
    std::fprintf(stderr, "page message: a power command started\n");
    std::abort();
  }
};

std::string ConsumeText(FuzzedDataProvider& in, std::span<const std::string_view> known) {
  if (in.ConsumeBool())
    return std::string(known[in.ConsumeIntegralInRange<std::size_t>(0, known.size() - 1)]);
  return in.ConsumeRandomLengthString(48);
}

double ConsumeNumber(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return in.PickValueInArray<double>(
          {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
           -std::numeric_limits<double>::infinity(), -0.0, 0.0,
           std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
           std::numeric_limits<double>::lowest(), 1e300});
    case 1:
      return in.ConsumeIntegralInRange(-100000, 100000);
    case 2:
      return in.ConsumeFloatingPoint<double>();
    default:
      return in.ConsumeProbability<double>() * 4000.0 - 1000.0;
  }
}

// A value of the kind the page's script could hand over; `preferred` is the likely one.
JsValue ConsumeValue(FuzzedDataProvider& in, std::size_t preferred,
                     std::span<const std::string_view> texts) {
  const std::size_t kind =
      in.ConsumeBool() ? preferred : in.ConsumeIntegralInRange<std::size_t>(0, 7);
  switch (kind) {
    case 0:
      return JsUndefined{};
    case 1:
      return JsNull{};
    case 2:
      return in.ConsumeBool();
    case 3:
      return ConsumeNumber(in);
    case 4:
      return ConsumeText(in, texts);
    case 5:
      return JsArray{};
    case 6:
      return JsObject{};
    default:
      return JsOther{};
  }
}

constexpr std::size_t kObjectKind = 6;
constexpr std::size_t kStringKind = 4;

// The message as the web view bridge reads it: arguments only when `args` is a plain object.
PostedMessage ConsumeMessage(FuzzedDataProvider& in) {
  PostedMessage message;
  message.message = ConsumeValue(in, kObjectKind, kTexts);
  if (!std::holds_alternative<JsObject>(message.message))
    return message;
  message.cmd = ConsumeValue(in, kStringKind, Commands());
  message.args = ConsumeValue(in, kObjectKind, kTexts);
  if (!std::holds_alternative<JsObject>(message.args))
    return message;
  const int count = in.ConsumeIntegralInRange(0, 5);
  for (int i = 0; i < count; ++i) {
    std::string name = ConsumeText(in, kArgumentNames);
    message.arg_values.insert_or_assign(
        std::move(name), ConsumeValue(in, in.ConsumeIntegralInRange<std::size_t>(2, 4), kTexts));
  }
  return message;
}

std::optional<Monitor> ConsumeMonitor(FuzzedDataProvider& in) {
  if (in.ConsumeBool())
    return std::nullopt;
  return Monitor{in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::int32_t>(),
                 in.ConsumeIntegral<std::uint32_t>(), in.ConsumeIntegral<std::uint32_t>(),
                 in.ConsumeFloatingPointInRange(0.5, 4.0)};
}

struct Outcome {
  const Caller& caller;
  const PostedMessage& message;
  const Reply& reply;
  const FakeWindow& window;
  const FakeStatusLight& light;
  const RecordingWarnings& warnings;
  bool tray_hosted;

  [[noreturn]] void Fail(std::string_view what) const {
    std::fprintf(stderr, "page message: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fprintf(stderr, "  reply: %s %s\n", reply ? "value" : "error",
                 reply ? reply->c_str() : reply.error().c_str());
    for (const std::string& call : window.calls)
      std::fprintf(stderr, "  window call: %s\n", call.c_str());
    for (const std::string& lookup : window.lookups)
      std::fprintf(stderr, "  window look-up: %s\n", lookup.c_str());
    std::abort();
  }

  // An error that mentions every fragment, with no window touched.
  void ExpectError(std::initializer_list<std::string> fragments) const {
    if (reply)
      Fail("accepted what should be refused");
    for (const std::string& fragment : fragments) {
      if (reply.error().find(fragment) == std::string::npos)
        Fail("error text does not name " + fragment);
    }
    if (!window.calls.empty() || !window.lookups.empty())
      Fail("a refused call touched the window");
    if (!warnings.calls.empty())
      Fail("a refused call touched the desktop warnings");
  }

  // `power_warning` { action, seconds }: the warning of a known action in whole seconds from 1 to
  // 99:99:99, answered as it ended; { action: "none" } takes it back.
  void CheckPowerWarning(const std::string& command) const {
    if (caller.origin != countdeck::kPageOrigin)
      return ExpectError({command, "origin"});
    const auto action_value = message.arg_values.find("action");
    const auto* action = action_value == message.arg_values.end()
                             ? nullptr
                             : std::get_if<std::string>(&action_value->second);
    if (action == nullptr)
      return ExpectError({"`action`", "`" + command + "`"});
    if (*action == "none") {
      if (warnings.calls != std::vector<std::string>{"withdraw"} || reply != "\"withdrawn\"")
        Fail("taking the warning back did not withdraw it and answer \"withdrawn\"");
      return;
    }
    const auto seconds_value = message.arg_values.find("seconds");
    const auto* seconds = seconds_value == message.arg_values.end()
                              ? nullptr
                              : std::get_if<double>(&seconds_value->second);
    constexpr double kLongest = 99 * 3600 + 99 * 60 + 99;
    if (seconds == nullptr || !(*seconds >= 1 && *seconds <= kLongest) ||
        std::floor(*seconds) != *seconds) {
      return ExpectError({"`seconds`", "`" + command + "`"});
    }
    static constexpr std::string_view kWords[][3] = {
        {"shutdown", "Shutdown", "The computer shuts down"},
        {"restart", "Restart", "The computer restarts"},
        {"sleep", "Sleep", "The computer goes to sleep"}};
    const auto* words =
        std::ranges::find_if(kWords, [&](const auto& w) { return w[0] == *action; });
    if (words == std::end(kWords))
      return ExpectError({"Unknown action"});
    const std::string shown = "show " + std::string((*words)[1]) + " in " +
                              std::to_string(static_cast<long long>(*seconds)) + " s / " +
                              std::string((*words)[2]) + " when the countdown ends.";
    if (warnings.calls != std::vector<std::string>{shown})
      Fail("the warning shown was not exactly " + shown);
    if (!window.calls.empty() || !light.calls.empty())
      Fail("the warning touched the window or the light");
    const Reply expected = !warnings.end ? Reply(std::unexpected(warnings.end.error()))
                           : *warnings.end == WarningEnd::kAborted   ? Reply("\"abort\"")
                           : *warnings.end == WarningEnd::kDismissed ? Reply("\"dismissed\"")
                                                                     : Reply("\"withdrawn\"");
    if (reply != expected)
      Fail("the page's answer is not how the warning ended");
  }

  // The first required argument that is missing, of the wrong kind or out of range, if any.
  std::optional<std::string> BadArgument(std::string_view command) const {
    struct Needed {
      std::string_view command, name;
      bool number;
      double lowest, highest;  // numbers only: no screen is larger than 32767 logical pixels
    };
    static constexpr Needed kNeeded[] = {
        {"window.set_size", "width", true, 1, 32767},
        {"window.set_size", "height", true, 1, 32767},
        {"window.set_position", "x", true, -32767, 32767},
        {"window.set_position", "y", true, -32767, 32767},
        {"window.set_always_on_top", "value", false, 0, 0},
    };
    for (const Needed& needed : kNeeded) {
      if (needed.command != command)
        continue;
      const auto it = message.arg_values.find(needed.name);
      const auto in_range = [&](double v) { return v >= needed.lowest && v <= needed.highest; };
      const bool good = it != message.arg_values.end() &&
                        (needed.number ? std::holds_alternative<double>(it->second) &&
                                             in_range(std::get<double>(it->second))
                                       : std::holds_alternative<bool>(it->second));
      if (!good)
        return std::string(needed.name);
    }
    return std::nullopt;
  }

  // The window's look-ups: a size is first looked up against the window's monitor (else the
  // primary one); the monitor operation is a look-up alone.
  std::vector<std::string> ExpectedLookups(std::string_view command) const {
    if (command == "window.current_monitor")
      return {"current monitor"};
    if (command != "window.set_size")
      return {};
    if (!Known(window.current_monitor))
      return {"current monitor", "primary monitor"};
    return {"current monitor"};
  }

  static bool Known(const Result<std::optional<Monitor>>& monitor) {
    return monitor && monitor->has_value();
  }

  // The one call of a good operation, with its values: a size kept within the monitor's logical
  // size.
  std::vector<std::string> ExpectedCalls(std::string_view command) const {
    const auto number = [&](std::string_view name) {
      return std::get<double>(message.arg_values.find(name)->second);
    };
    if (command == "window.current_monitor")
      return {};
    if (command == "window.set_size") {
      double width = number("width");
      double height = number("height");
      const auto& monitor =
          Known(window.current_monitor) ? window.current_monitor : window.primary_monitor;
      if (Known(monitor) && (*monitor)->width != 0 && (*monitor)->height != 0) {
        const Monitor& m = **monitor;
        width = std::min(width, std::max(1.0, std::floor(m.width / m.scale_factor)));
        height = std::min(height, std::max(1.0, std::floor(m.height / m.scale_factor)));
      }
      return {"size " + FakeWindow::Number(width) + "," + FakeWindow::Number(height)};
    }
    if (command == "window.set_position")
      return {"logical position " + FakeWindow::Number(number("x")) + "," +
              FakeWindow::Number(number("y"))};
    if (command == "window.set_always_on_top") {
      return {std::get<bool>(message.arg_values.find("value")->second) ? "always on top"
                                                                       : "not always on top"};
    }
    if (command == "window.hide")
      return {tray_hosted ? "hide" : "minimize"};
    if (command == "window.start_dragging")
      return {"drag"};
    if (command == "window.toggle_maximize")
      return {"toggle maximize"};
    return {std::string(command.substr(std::string_view("window.").size()))};
  }

  void Check() const {
    if (!std::holds_alternative<JsObject>(message.message))
      return ExpectError({"invalid message"});
    const auto* command = std::get_if<std::string>(&message.cmd);
    if (command == nullptr)
      return ExpectError({"`cmd`"});
    if (!std::holds_alternative<JsObject>(message.args))
      return ExpectError({"invalid args", "`" + *command + "`"});

    if (*command == countdeck::bridge::kExecuteActionCommand) {
      if (caller.origin != countdeck::kPageOrigin)
        return ExpectError({*command, "origin"});
      const auto it = message.arg_values.find("action");
      if (it == message.arg_values.end() || !std::holds_alternative<std::string>(it->second))
        return ExpectError({"`action`", "`execute_action`"});
      const std::string& action = std::get<std::string>(it->second);
      if (action == "shutdown" || action == "restart" || action == "sleep")
        return ExpectError({"(os error 2)"});  // found no program: nothing started
      return ExpectError({"Unknown action"});
    }

    if (*command == countdeck::bridge::kPowerWarningCommand)
      return CheckPowerWarning(*command);
    if (!warnings.calls.empty())
      Fail("another command touched the desktop warnings");

    if (*command == countdeck::bridge::kStatusLightCommand) {
      if (caller.origin != countdeck::kPageOrigin)
        return ExpectError({*command, "origin"});
      if (!window.calls.empty())
        Fail("the bulb's light touched the window");
      for (const LightPicture& picture : light.pictures) {
        if (!(picture.scale > 0) || !(picture.clip.width >= 0) || !(picture.clip.height >= 0))
          Fail("the light got a picture of no scale or a negative clip");
      }
      // An answer of null shows or hides it, last of its calls; a refusal takes it away.
      const bool good = reply && *reply == "null" && light.calls.size() == 1;
      const bool refused = !reply && !light.calls.empty() && light.calls.back() == "hide";
      if (!good && !refused)
        Fail("the light's calls and the page's answer disagree");
      return;
    }

    const bool window_operation =
        std::ranges::find(WindowOperationNames(), *command) != WindowOperationNames().end();
    const bool granted = window_operation && caller.window_label == kMainWindowLabel &&
                         caller.origin == countdeck::kPageOrigin;
    if (!granted)
      return ExpectError({*command});
    if (const auto bad = BadArgument(*command))
      return ExpectError({"`" + *bad + "`", "`" + *command + "`"});

    if (window.calls != ExpectedCalls(*command) || window.lookups != ExpectedLookups(*command))
      Fail("the window did not get exactly its one call and its look-ups");
    const bool failed =
        window.fail_everything || (*command == "window.current_monitor" && !window.current_monitor);
    if (failed) {
      if (reply || reply.error() != "window gone")
        Fail("a failed window call was not reported as it failed");
      return;
    }
    if (!reply)
      Fail("a granted call with good arguments failed");
    const bool monitor_reply =
        *command == "window.current_monitor" && window.current_monitor.value();
    if (monitor_reply ? !reply->starts_with("{\"position\":{\"x\":") : *reply != "null")
      Fail("unexpected reply");
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // execute_action may be reached with a real action; with no program on PATH it can only fail.
  struct stat info;
  if (stat(kNoPrograms, &info) == 0 || setenv("PATH", kNoPrograms, 1) != 0) {
    std::fprintf(stderr, "page message: cannot empty PATH; refusing to run\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const countdeck::GrantTable grants = countdeck::BuildGrantTable(WindowOperationNames());
  // The light is the one of this input: the table's handler finds it through this pointer.
  static FakeStatusLight* current_light = nullptr;
  static RecordingWarnings* current_warnings = nullptr;
  static const CommandTable commands = [] {
    CommandTable table;
    static NoChildren children;
    table.Add(std::string(countdeck::bridge::kExecuteActionCommand),
              countdeck::bridge::PowerActionCommand({children, {}, {}}));
    table.Add(std::string(countdeck::bridge::kStatusLightCommand),
              [](const PageArgs& args, const PageReply& reply) {
                countdeck::bridge::StatusLightCommand (*current_light)(args, reply);
              });
    table.Add(std::string(countdeck::bridge::kPowerWarningCommand),
              [](const PageArgs& args, const PageReply& reply) {
                countdeck::bridge::PowerWarningCommand (*current_warnings)(args, reply);
              });
    return table;
  }();

  FuzzedDataProvider in(data, size);
  const Caller caller{ConsumeText(in, kLabels), ConsumeText(in, kLabels),
                      ConsumeText(in, kOrigins)};
  FakeWindow window;
  FakeStatusLight light;
  window.fail_everything = in.ConsumeIntegralInRange(0, 7) == 0;
  if (in.ConsumeIntegralInRange(0, 3) == 0)
    light.refuse = "not a PNG";
  RecordingWarnings warnings;
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      warnings.end = WarningEnd::kAborted;
      break;
    case 1:
      warnings.end = WarningEnd::kDismissed;
      break;
    case 2:
      warnings.end = std::unexpected("no D-Bus session bus");
      break;
    default:
      break;
  }
  Result<std::optional<Monitor>> monitor = std::nullopt;
  if (in.ConsumeIntegralInRange(0, 7) == 0)
    monitor = std::unexpected("window gone");
  else
    monitor = ConsumeMonitor(in);
  // A window that fails, fails its look-ups too.
  const Result<bool> shown = true;
  window.visible = window.fail_everything ? std::unexpected("window gone") : shown;
  window.current_monitor = window.fail_everything ? std::unexpected("window gone") : monitor;
  window.primary_monitor = window.current_monitor;
  current_light = &light;
  current_warnings = &warnings;
  const bool tray_hosted = in.ConsumeBool();
  const PostedMessage message = ConsumeMessage(in);

  const PageBridgeContext context{grants, commands,
                                  [&window](std::string_view label) -> Window* {
                                    return label == kMainWindowLabel ? &window : nullptr;
                                  },
                                  [tray_hosted] { return tray_hosted; }};
  // Every command of this table answers at once.
  std::optional<Reply> reply;
  countdeck::bridge::HandlePageMessage(
      context, caller, message,
      countdeck::bridge::PageReply([&reply](Reply answer) { reply = std::move(answer); }));
  if (!reply) {
    std::fprintf(stderr, "no answer to the page\n");
    std::abort();
  }
  Outcome{caller, message, *reply, window, light, warnings, tray_hosted}.Check();
  return 0;
}
