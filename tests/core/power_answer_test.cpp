// The page's answer from how a power command ended, and the reason read from its error output,
// which is outside input.
#include "power/power_answer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/result.h"

namespace countdeck {
namespace {

constexpr int Exited(int code) {
  return code << 8;
}
constexpr int Killed(int signal) {
  return signal;
}

TEST(PowerAnswer, FromTheWayTheCommandEnded) {
  const PowerCommand& shutdown = kLinuxPowerCommands[0];
  const PowerCommand& sleep = kLinuxPowerCommands[2];
  const struct {
    const PowerCommand& row;
    int status;
    std::string error_output;
    Result<std::string> answer;
  } cases[] = {
      {shutdown, Exited(0), "", "Shutting down"},
      {shutdown, Exited(0), "a warning on the way\n", "Shutting down"},
      {shutdown, Exited(1), "Access denied\n",
       std::unexpected("systemctl poweroff failed with exit status 1: Access denied")},
      {sleep, Exited(1), "", std::unexpected("systemctl suspend failed with exit status 1")},
      {shutdown, Killed(9), "half a line",
       std::unexpected("systemctl poweroff was ended by signal 9: half a line")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PowerCommandAnswer(c.row, c.status, c.error_output), c.answer) << c.error_output;
  }
}

TEST(PowerAnswer, ReasonIsTheLastLineThatSaysAnythingMadeSafe) {
  const std::string long_line(300, 'x');
  std::string long_accented;
  for (int i = 0; i < 250; ++i)
    long_accented += "\xc3\xa9";  // é
  std::string accented_cut;
  for (std::size_t i = 0; i < kLongestReason - 3; ++i)
    accented_cut += "\xc3\xa9";
  const struct {
    std::string output;
    std::string reason;
  } cases[] = {
      {"", ""},
      {"\n \n\t\n", ""},
      {"Access denied\n", "Access denied"},
      {"Call failed\nFailed to power off system via logind: Access denied\n\n  \n",
       "Failed to power off system via logind: Access denied"},
      {"no newline at the end", "no newline at the end"},
      {"old\r\nnew\r\n", "new"},
      {"  a\tb  ", "a b"},
      // Terminal escapes and other control characters go; what they wrapped stays.
      {"\x1b[31mred\x1b[0m\a\n", "[31mred[0m"},
      {std::string("nul\0byte", 8),
       "nul\xef\xbf\xbd"
       "byte"},
      // A right-to-left override would turn the rest of the page's line around.
      {"\xe2\x80\xae"
       "evil",
       "evil"},
      {"bad \xff byte", "bad \xef\xbf\xbd byte"},
      {long_line, std::string(kLongestReason - 3, 'x') + "..."},
      {long_accented, accented_cut + "..."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LastErrorLine(c.output), c.reason) << c.output;
  }
}

}  // namespace
}  // namespace countdeck
