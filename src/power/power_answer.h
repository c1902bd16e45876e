// What the page is told once a started power command has ended, or has run for long enough.
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "power/power_commands.h"
#include "support/result.h"

namespace countdeck {

// A refused command ends within a moment; one still running after this is taken as accepted
// (it may be waiting for a person to authorise it, or the machine is already going down).
inline constexpr std::chrono::milliseconds kPowerCommandPatience = std::chrono::seconds(10);
// The longest reason handed on, in characters.
inline constexpr std::size_t kLongestReason = 200;

// The last line of the command's error output that says anything, as safe text: invalid UTF-8
// replaced, control and format characters dropped (tabs become blanks), blanks trimmed, at most
// kLongestReason characters ("..." marks a cut). Empty when there is none.
std::string LastErrorLine(std::string_view error_output);

// `wait_status` as waitpid gives it, none when the command was still running at the end of the
// wait. Success: the row's text. Error: "<command line> failed with exit status N: <reason>" or
// "<command line> was ended by signal N", the reason from LastErrorLine when there is one.
Result<std::string> PowerCommandAnswer(const PowerCommand& row, std::optional<int> wait_status,
                                       std::string_view error_output);

}  // namespace countdeck
