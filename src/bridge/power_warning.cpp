// The desktop warning's texts before a power action.
#include "bridge/power_warning.h"

#include <string>

namespace countdeck::bridge {
namespace {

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

}  // namespace

// Matches the exact lower-case word. The view points into the constant table, so it stays valid,
// and callers use an empty one to tell that an action is no power action.
std::string_view PowerActionName(std::string_view action) {
  for (const ActionWords& words : kActions) {
    if (words.action == action)
      return words.name;
  }
  return {};
}

// Doesn't check the range of `seconds`: PlannedMoment::Warn asks only for 1 to kWarnWithinSeconds.
// For "restart" and 12 the title is "Restart in 12 s".
Result<platform::PowerWarning> PowerWarningFor(std::string_view action, int seconds) {
  const std::string time_left = std::to_string(seconds) + " s";
  for (const ActionWords& words : kActions) {
    if (words.action == action) {
      return platform::PowerWarning{std::string(words.name) + " in " + time_left,
                                    std::string(words.outcome) + " when the countdown ends."};
    }
  }
  return std::unexpected(std::string("Unknown action"));
}

}  // namespace countdeck::bridge
