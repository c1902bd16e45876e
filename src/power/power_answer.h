// What the page is told once a started power command has ended.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "power/power_commands.h"
#include "support/result.h"

namespace countdeck {

// The longest reason handed on, in characters.
inline constexpr std::size_t kLongestReason = 200;

// The last line of the command's error output that says anything, as safe text: invalid UTF-8
// replaced, control and format characters dropped (tabs become blanks), blanks trimmed, at most
// kLongestReason characters ("..." marks a cut). Empty when there is none.
std::string LastErrorLine(std::string_view error_output);

// `wait_status` as waitpid gives it. Success: the row's text. Error: "<command line> failed with
// exit status N: <reason>" or
// "<command line> was ended by signal N", the reason from LastErrorLine when there is one.
Result<std::string> PowerCommandAnswer(const PowerCommand& row, int wait_status,
                                       std::string_view error_output);

}  // namespace countdeck
