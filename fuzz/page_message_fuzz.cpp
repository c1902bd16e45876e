// Any message a page could post, from any caller, through the host's one entry point for page
// calls. What must hold: a malformed message, a refused operation or a bad argument is an error
// that names what is wrong and touches no window; a good call makes exactly its one window call,
// with exactly the page's values. The arguments are converted only for a command that is known
// and let through, never for one refused. The power command runs with a PATH that holds no
// program, so nothing is ever started; no countdown is planned, so the desktop warnings, which
// record what they are asked, are never touched; the sounds go to a speaker that records them.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/assets.h"
#include "bridge/command_table.h"
#include "bridge/page_bridge.h"
#include "bridge/planned_moment.h"
#include "bridge/power_action_command.h"
#include "bridge/sound_commands.h"
#include "bridge/status_light_command.h"
#include "bridge/window_operations.h"
#include "config/config.h"
#include "config/grants.h"
#include "fakes/clock.h"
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
using countdeck::bridge::PostedArgs;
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
    all.push_back(countdeck::bridge::kStatusLightCommand);
    all.push_back(countdeck::bridge::kSoundLoadCommand);
    all.push_back(countdeck::bridge::kSoundPlayCommand);
    all.push_back(countdeck::bridge::kSoundStopCommand);
    all.insert(all.end(), std::begin(kUnknownCommands), std::end(kUnknownCommands));
    return all;
  }();
  return commands;
}
constexpr std::string_view kArgumentNames[] = {
    "width",   "height",    "x",          "y",           "value",     "action",
    "show",    "image",     "scale",      "left",        "top",       "clipLeft",
    "clipTop", "clipWidth", "clipHeight", "blinkLevels", "blinkStep", "seconds",
    "channel", "source",    "volume",     "fromStart"};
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
                                       "data:image/png;base64,",
                                       "/assets/no-such-sound.wav",
                                       "data:audio/wav;base64,UklGRiQAAABXQVZF",
                                       "data:audio/ogg;codecs=opus;base64,T2dnUw==",
                                       "data:;base64,",
                                       "data:audio/wav,RIFF",
                                       "data:audio/wav;base64,T2d!",
                                       "data:audio/wav;base64",
                                       "DATA:AUDIO/WAV;BASE64,UklGRg==",
                                       "data:audio/wav;base64,UklGRg=",
                                       "data:audio/wav;base64,U k l G"};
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
  void Watch(pid_t, countdeck::UniqueFd, countdeck::platform::ChildEnded) override {
    std::fprintf(stderr, "page message: a power command started\n");
    std::abort();
  }
};

// Records the sounds it is given and played; a play ends at once, as the input says.
class RecordingSpeaker : public Speaker {
 public:
  std::optional<std::string> refusal;
  countdeck::Result<PlayEnd> end = PlayEnd::kEnded;
  std::vector<std::string> calls;

  Status Load(int channel, std::shared_ptr<const std::string> sound) override {
    calls.push_back("load " + std::to_string(channel) + " of " + std::to_string(sound->size()));
    if (refusal)
      return std::unexpected(*refusal);
    return {};
  }
  void Play(int channel, double, bool, PlayDone done) override {
    calls.push_back("play " + std::to_string(channel));
    done(end);
  }
  void Stop(int channel) override { calls.push_back("stop " + std::to_string(channel)); }
  void Clear() override { calls.push_back("clear"); }
};

// A data URL of any shape: a media type or none, with parameters or not, base64 or not, and a
// payload of base64 characters, padding, spaces and strays, up to a few hundred bytes.
std::string ConsumeDataUrl(FuzzedDataProvider& in) {
  static constexpr std::string_view kTypes[] = {
      "audio/wav", "audio/ogg;codecs=opus", "", "AUDIO/MPEG", "image/png", "audio/flac;x=\"a,b\""};
  static constexpr std::string_view kMarks[] = {
      ";base64,", ",", ";base64", ";BASE64,", ";charset=utf-8;base64,", ";base64,,"};
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=  -_%\n";
  std::string url = in.ConsumeBool() ? "data:" : in.PickValueInArray({"DATA:", "data", "dat"});
  url += in.PickValueInArray(kTypes);
  url += in.PickValueInArray(kMarks);
  const std::size_t length = in.ConsumeIntegralInRange<std::size_t>(0, 400);
  for (std::size_t i = 0; i < length && in.remaining_bytes() > 0; ++i)
    url += kAlphabet[in.ConsumeIntegralInRange<std::size_t>(0, kAlphabet.size() - 1)];
  return url;
}

std::string ConsumeText(FuzzedDataProvider& in, std::span<const std::string_view> known) {
  if (in.ConsumeIntegralInRange(0, 5) == 0)
    return ConsumeDataUrl(in);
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

// The message as the web view bridge reads it: arguments only when `args` is a plain object, read
// when the bridge asks, each read counted in `reads`.
PostedMessage ConsumeMessage(FuzzedDataProvider& in, PageArgs& values, int& reads) {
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
    values.insert_or_assign(std::move(name),
                            ConsumeValue(in, in.ConsumeIntegralInRange<std::size_t>(2, 4), kTexts));
  }
  message.arguments = PostedArgs([&values, &reads] {
    ++reads;
    return values;
  });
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
  const PageArgs& arg_values;  // what the message's arguments read as
  int reads;                   // how often the bridge read them
  const Reply& reply;
  const FakeWindow& window;
  const FakeStatusLight& light;
  const RecordingWarnings& warnings;
  const RecordingSpeaker& speaker;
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
    if (!speaker.calls.empty())
      Fail("a refused call touched the speaker");
  }

  // A refusal by the message's shape, name, origin or grant: its arguments were never converted.
  void ExpectRefusedUnread(std::initializer_list<std::string> fragments) const {
    ExpectError(fragments);
    if (reads != 0)
      Fail("the arguments of a refused command were converted");
  }

  const JsValue* Argument(std::string_view name) const {
    const auto it = arg_values.find(name);
    return it == arg_values.end() ? nullptr : &it->second;
  }

  // The sound commands: a whole channel from 0 to 7; `sound_load` a page path or a base64 data URL
  // whose bytes the speaker gets (its refusal is the answer); `sound_play` a volume from 0 to 1
  // and a boolean `fromStart`, answered as the play ended; `sound_stop` answers null.
  void CheckSound(const std::string& command) const {
    if (caller.origin != countdeck::kPageOrigin)
      return ExpectRefusedUnread({command, "origin"});
    if (reads != 1)
      Fail("the arguments of a sound command were not read exactly once");
    if (!window.calls.empty() || !warnings.calls.empty() || !light.calls.empty())
      Fail("a sound command touched the window, the warnings or the light");
    const auto* channel = Argument("channel");
    const auto* number = channel != nullptr ? std::get_if<double>(channel) : nullptr;
    if (number == nullptr || !(*number >= 0 && *number <= 7) || std::floor(*number) != *number)
      return ExpectError({"`channel`", "`" + command + "`"});
    const std::string at = std::to_string(static_cast<int>(*number));
    if (command == countdeck::bridge::kSoundStopCommand) {
      if (speaker.calls != std::vector<std::string>{"stop " + at} || reply != "null")
        Fail("a stop did not stop its channel and answer null");
      return;
    }
    if (command == countdeck::bridge::kSoundPlayCommand) {
      const auto* volume = Argument("volume");
      const auto* level = volume != nullptr ? std::get_if<double>(volume) : nullptr;
      if (level == nullptr || !(*level >= 0 && *level <= 1))
        return ExpectError({"`volume`", "`sound_play`"});
      const auto* from_start = Argument("fromStart");
      if (from_start == nullptr || !std::holds_alternative<bool>(*from_start))
        return ExpectError({"`fromStart`", "`sound_play`"});
      const Reply expected = !speaker.end ? Reply(std::unexpected(speaker.end.error()))
                             : *speaker.end == PlayEnd::kEnded ? Reply("\"ended\"")
                                                               : Reply("\"stopped\"");
      if (speaker.calls != std::vector<std::string>{"play " + at} || reply != expected)
        Fail("a play was not made once and answered as it ended");
      return;
    }
    const auto* source = Argument("source");
    const auto* text = source != nullptr ? std::get_if<std::string>(source) : nullptr;
    if (text == nullptr)
      return ExpectError({"`source`", "`sound_load`"});
    if (speaker.calls.empty())
      return ExpectError({"`source`", "`sound_load`"});
    // Taken: a page asset, or a data URL marked base64 whose payload decoded.
    const bool data_url = text->starts_with("data:") && text->find(";base64,") != std::string::npos;
    if (!text->starts_with("/") && !data_url)
      Fail("a source that is neither a page path nor a base64 data URL was taken");
    if (speaker.calls.size() != 1 || !speaker.calls[0].starts_with("load " + at + " of "))
      Fail("a load did not give its one channel one sound");
    const Reply expected =
        speaker.refusal ? Reply(std::unexpected(*speaker.refusal)) : Reply("null");
    if (reply != expected)
      Fail("a load was not answered null, or with the speaker's refusal");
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
      const auto it = arg_values.find(needed.name);
      const auto in_range = [&](double v) { return v >= needed.lowest && v <= needed.highest; };
      const bool good =
          it != arg_values.end() && (needed.number ? std::holds_alternative<double>(it->second) &&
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
      return std::get<double>(arg_values.find(name)->second);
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
      return {std::get<bool>(arg_values.find("value")->second) ? "always on top"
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
      return ExpectRefusedUnread({"invalid message"});
    const auto* command = std::get_if<std::string>(&message.cmd);
    if (command == nullptr)
      return ExpectRefusedUnread({"`cmd`"});
    if (!std::holds_alternative<JsObject>(message.args))
      return ExpectRefusedUnread({"invalid args", "`" + *command + "`"});

    if (*command == countdeck::bridge::kSoundLoadCommand ||
        *command == countdeck::bridge::kSoundPlayCommand ||
        *command == countdeck::bridge::kSoundStopCommand)
      return CheckSound(*command);
    if (!speaker.calls.empty())
      Fail("another command touched the speaker");

    if (*command == countdeck::bridge::kExecuteActionCommand) {
      if (caller.origin != countdeck::kPageOrigin)
        return ExpectRefusedUnread({*command, "origin"});
      const auto it = arg_values.find("action");
      if (it == arg_values.end() || !std::holds_alternative<std::string>(it->second))
        return ExpectError({"`action`", "`execute_action`"});
      const std::string& action = std::get<std::string>(it->second);
      if (action == "shutdown" || action == "restart" || action == "sleep")
        return ExpectError({"(os error 2)"});  // found no program: nothing started
      return ExpectError({"Unknown action"});
    }

    if (!warnings.calls.empty())
      Fail("another command touched the desktop warnings");

    if (*command == countdeck::bridge::kStatusLightCommand) {
      if (caller.origin != countdeck::kPageOrigin)
        return ExpectRefusedUnread({*command, "origin"});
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
      return ExpectRefusedUnread({*command});
    if (reads != 1)
      Fail("the arguments of a granted call were not read exactly once");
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
  static RecordingSpeaker* current_speaker = nullptr;
  static const CommandTable commands = [] {
    CommandTable table;
    table.Add(std::string(countdeck::bridge::kStatusLightCommand),
              [](const PageArgs& args, const PageReply& reply) {
                countdeck::bridge::StatusLightCommand (*current_light)(args, reply);
              });
    // The sound commands find the speaker of this input through a forwarding one.
    static struct : Speaker {
      Status Load(int channel, std::shared_ptr<const std::string> sound) override {
        return current_speaker->Load(channel, std::move(sound));
      }
      void Play(int channel, double volume, bool from_start, PlayDone done) override {
        current_speaker->Play(channel, volume, from_start, std::move(done));
      }
      void Stop(int channel) override { current_speaker->Stop(channel); }
      void Clear() override { current_speaker->Clear(); }
    } speaker;
    // No plan is ever made here and the clock never moves: execute_action runs as asked.
    static NoChildren children;
    static countdeck::testing::FakeClock clock;
    // The warnings of this input, which no call may touch.
    static struct : DesktopWarnings {
      void Show(const PowerWarning& warning, WarningEnded ended) override {
        current_warnings->Show(warning, std::move(ended));
      }
      void Withdraw() override { current_warnings->Withdraw(); }
      void ShowFailure(const PowerWarning& failure) override {
        current_warnings->ShowFailure(failure);
      }
    } no_warnings;
    static countdeck::bridge::PlannedMoment moment(
        {clock, speaker, no_warnings, countdeck::bridge::PowerActionContext{children, {}, {}}, {}});
    table.Add(std::string(countdeck::bridge::kExecuteActionCommand),
              countdeck::bridge::PowerActionCommand(moment));
    table.Add(std::string(countdeck::bridge::kSoundLoadCommand),
              countdeck::bridge::SoundLoadCommand(
                  speaker, [](std::string_view key) { return countdeck::Get(key); }));
    table.Add(std::string(countdeck::bridge::kSoundPlayCommand),
              countdeck::bridge::SoundPlayCommand(speaker));
    table.Add(std::string(countdeck::bridge::kSoundStopCommand),
              countdeck::bridge::SoundStopCommand(speaker));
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
  RecordingSpeaker speaker;
  if (in.ConsumeIntegralInRange(0, 3) == 0)
    speaker.refusal = "the console's sounds would take more than 64 MiB";
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
      speaker.end = PlayEnd::kStopped;
      break;
    case 1:
      speaker.end = std::unexpected("Internal data stream error.");
      break;
    default:
      break;
  }
  current_light = &light;
  current_warnings = &warnings;
  current_speaker = &speaker;
  const bool tray_hosted = in.ConsumeBool();
  PageArgs arg_values;
  int reads = 0;
  const PostedMessage message = ConsumeMessage(in, arg_values, reads);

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
  Outcome{caller, message, arg_values, reads, *reply, window, light, warnings, speaker, tray_hosted}
      .Check();
  return 0;
}
