// The desktop warning before a power action: arguments, texts and the answer to the page.
#include "bridge/power_warning_command.h"

#include <cmath>
#include <string>

#include "bridge/page_arguments.h"

namespace countdeck::bridge {
namespace {

using platform::PowerWarning;
using platform::WarningEnd;

constexpr std::string_view kWithdraw = "none";
// The longest countdown the keypad can enter: 99:99:99.
constexpr long long kLongestCountdown = 99 * 3600 + 99 * 60 + 99;

struct ActionWords {
  std::string_view action;
  std::string_view name;
  std::string_view outcome;
};

constexpr ActionWords kActions[] = {
    {"shutdown", "Shutdown", "The computer shuts down"},
    {"restart", "Restart", "The computer restarts"},
    {"sleep", "Sleep", "The computer goes to sleep"},
};

// A withdrawn warning leaves the switch for the last return. With no default case, compilers can
// point out an enumerator added later.
std::string_view AnswerFor(WarningEnd end) {
  switch (end) {
    case WarningEnd::kAborted:
      return "abort";
    case WarningEnd::kDismissed:
      return "dismissed";
    case WarningEnd::kWithdrawn:
      break;
  }
  return "withdrawn";
}

}  // namespace

std::string_view PowerActionName(std::string_view action) {
  for (const ActionWords& words : kActions) {
    if (words.action == action)
      return words.name;
  }
  return {};
}

// Checks the seconds before the action, so a request wrong in both gets the error about seconds.
Result<PowerWarning> PowerWarningFor(std::string_view action, double seconds) {
  // The range test is negated so that NaN, which fails every ordered comparison, is refused too.
  // 0.5 fails the range and 1.5 the floor test; the upper end is 356400 + 5940 + 99 = 362439.
  if (!(seconds >= 1 && seconds <= kLongestCountdown) || std::floor(seconds) != seconds) {
    return std::unexpected(
        InvalidArgument(kPowerWarningCommand, "seconds",
                        "whole seconds from 1 to " + std::to_string(kLongestCountdown)));
  }
  // The check above makes this cast exact. Text made from the double itself would read "30.000000
  // s".
  const std::string time_left = std::to_string(static_cast<long long>(seconds)) + " s";
  for (const ActionWords& words : kActions) {
    if (words.action == action) {
      return PowerWarning{std::string(words.name) + " in " + time_left,
                          std::string(words.outcome) + " when the countdown ends."};
    }
  }
  return std::unexpected(std::string("Unknown action"));
}

// The handler keeps a reference to `warnings`, which must outlive it.
CommandHandler PowerWarningCommand(platform::DesktopWarnings& warnings) {
  return [&warnings](const PageArgs& args, const PageReply& reply) {
    const auto action = StringArgument(args, "action", kPowerWarningCommand);
    if (!action)
      return reply.Send(std::unexpected(action.error()));
    // Comes before `seconds` is read, so a withdrawal needs no such argument.
    if (*action == kWithdraw) {
      warnings.Withdraw();
      // Answers the withdrawing request alone; the request that showed the warning has its own
      // reply in the callback below.
      return reply.Send(JsonString(AnswerFor(WarningEnd::kWithdrawn)));
    }
    const auto seconds = NumberArgument(args, "seconds", kPowerWarningCommand);
    if (!seconds)
      return reply.Send(std::unexpected(seconds.error()));
    auto warning = PowerWarningFor(*action, *seconds);
    if (!warning)
      return reply.Send(std::unexpected(warning.error()));
    // The callback holds its own copy of the reply, since it may run after this handler has
    // returned. A warning that failed is sent as an error, apart from the three words for how one
    // ended.
    warnings.Show(*warning, [reply](Result<WarningEnd> end) {
      if (!end)
        return reply.Send(std::unexpected(end.error()));
      reply.Send(JsonString(AnswerFor(*end)));
    });
  };
}

}  // namespace countdeck::bridge
