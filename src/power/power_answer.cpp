// The answer to the page from how the power command ended; its error output is outside input.
#include "power/power_answer.h"

#include <glib.h>
#include <sys/wait.h>

#include "support/result.h"

namespace countdeck {
namespace {

// Turns a finished power command's wait status and error output into the page's answer. Exit
// status 0 gives the row's success text and the error output is ignored; any other end gives the
// command line, how it ended and a reason if one is found. The reason is sought from the last line
// backwards, and only the chosen line is cut to length.
bool Dropped(gunichar c) {
  return g_unichar_iscntrl(c) || g_unichar_type(c) == G_UNICODE_FORMAT;
}

// The line with its unsafe characters taken out and blanks trimmed.
std::string Cleaned(const char* begin, const char* end) {
  std::string text;
  for (const char* p = begin; p < end;) {
    const char* next = g_utf8_next_char(p);
    const gunichar c = g_utf8_get_char(p);
    // A tab is a control character too, so it is handled before Dropped: "a\tb" becomes "a b", not
    // "ab".
    if (c == '\t') {
      text += ' ';
    } else if (!Dropped(c)) {
      text.append(p, static_cast<std::size_t>(next - p));
    }
    p = next;
  }
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Bounded(std::string text) {
  if (static_cast<std::size_t>(g_utf8_strlen(text.c_str(), -1)) <= kLongestReason)
    return text;
  // Counted in characters, so no multi-byte one is split: 201 characters become the first 197 plus
  // the three dots, exactly 200.
  const char* cut = g_utf8_offset_to_pointer(text.c_str(), kLongestReason - 3);
  text.resize(static_cast<std::size_t>(cut - text.c_str()));
  return text + "...";
}

std::string CommandLine(const PowerCommand& row) {
  std::string line(row.program);
  for (const std::string_view argument : row.arguments) {
    line += ' ';
    line += argument;
  }
  return line;
}

}  // namespace

std::string LastErrorLine(std::string_view error_output) {
  g_autofree char* valid =
      g_utf8_make_valid(error_output.data(), static_cast<gssize>(error_output.size()));
  const std::string_view text(valid);
  std::size_t end = text.size();
  while (end > 0) {
    const std::size_t start = text.find_last_of("\r\n", end - 1);
    const std::size_t begin = start == std::string_view::npos ? 0 : start + 1;
    std::string line = Cleaned(valid + begin, valid + end);
    if (!line.empty())
      return Bounded(std::move(line));
    if (start == std::string_view::npos)
      break;
    // The line break becomes the end of the next search: in "a\r\n" the pieces after \n and after
    // \r are empty, then "a" is found.
    end = start;
  }
  return {};
}

Result<std::string> PowerCommandAnswer(const PowerCommand& row, int wait_status,
                                       std::string_view error_output) {
  if (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0)
    return std::string(row.success_text);
  std::string failure = CommandLine(row);
  // The status must be that of a process that has ended: whatever is not a signal is read as an
  // exit status.
  if (WIFSIGNALED(wait_status)) {
    failure += " was ended by signal " + std::to_string(WTERMSIG(wait_status));
  } else {
    failure += " failed with exit status " + std::to_string(WEXITSTATUS(wait_status));
  }
  if (const std::string reason = LastErrorLine(error_output); !reason.empty())
    failure += ": " + reason;
  return std::unexpected(std::move(failure));
}

}  // namespace countdeck
