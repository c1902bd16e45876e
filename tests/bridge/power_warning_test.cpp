// The desktop warning's words before a power action.
#include "bridge/power_warning.h"

#include <gtest/gtest.h>

#include <string>

namespace countdeck::bridge {
namespace {

TEST(PowerWarning, NamesTheActionAndTheTimeLeft) {
  const struct {
    std::string action;
    int seconds;
    Result<std::string> shown;
  } cases[] = {
      {"shutdown", 30, "Shutdown in 30 s / The computer shuts down when the countdown ends."},
      {"restart", 30, "Restart in 30 s / The computer restarts when the countdown ends."},
      {"sleep", 12, "Sleep in 12 s / The computer goes to sleep when the countdown ends."},
      {"alarm", 30, std::unexpected("Unknown action")},
  };
  for (const auto& c : cases) {
    const auto warning = PowerWarningFor(c.action, c.seconds);
    // Title and body are joined into one string, and a refusal keeps its error text in the same
    // type, so a single comparison covers both outcomes: "shutdown" with 30 must give "Shutdown in
    // 30 s / The computer shuts down when the countdown ends.", and "alarm" the error "Unknown
    // action".
    const Result<std::string> shown =
        warning ? Result<std::string>(warning->title + " / " + warning->body)
                : std::unexpected(warning.error());
    EXPECT_EQ(shown, c.shown) << c.action << " " << c.seconds;
  }
}

}  // namespace
}  // namespace countdeck::bridge
