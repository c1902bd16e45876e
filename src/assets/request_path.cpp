// Request path decoding and the shell fallbacks.
#include "assets/request_path.h"

#include <cstdint>
#include <optional>

namespace countdeck {
namespace {

// Turns a request's URI path into the ordered asset keys that may answer it. RequestKey has
// PercentDecodeLossy undo the escapes and repair the UTF-8, then rebuilds the path part by part,
// and CandidateKeys adds the fallbacks to the result. Decoding comes before the split, so an
// escaped slash separates parts like a plain one.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::optional<unsigned> HexValue(char c) {
  if (c >= '0' && c <= '9')
    return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f')
    return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F')
    return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

// Length of the valid UTF-8 sequence at the start of s, or, if invalid, the negated length of
// its longest valid-looking prefix (at least 1), which becomes one replacement character.
int Utf8Sequence(std::string_view s) {
  // The caller must pass at least one byte.
  const auto b0 = static_cast<std::uint8_t>(s[0]);
  if (b0 < 0x80)
    return 1;
  int length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0)
      low = 0xA0;  // no overlong forms
    if (b0 == 0xED)
      high = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0)
      low = 0x90;
    if (b0 == 0xF4)
      high = 0x8F;  // nothing past U+10FFFF
  } else {
    return -1;
  }
  for (int i = 1; i < length; ++i) {
    // A negated count covers the bytes accepted so far: E2 82 41 gives -2, so E2 82 becomes one
    // replacement and "A" is read afresh. It is never 0, so the caller's loop always advances.
    if (static_cast<std::size_t>(i) >= s.size())
      return -i;
    const auto b = static_cast<std::uint8_t>(s[static_cast<std::size_t>(i)]);
    const bool ok = (i == 1) ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
    if (!ok)
      return -i;
  }
  return length;
}

}  // namespace

std::string PercentDecodeLossy(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto high = HexValue(text[i + 1]);
      const auto low = HexValue(text[i + 2]);
      if (high && low) {
        // One pass only: "%2541" becomes "%41" and is not decoded again.
        bytes += static_cast<char>(*high * 16 + *low);
        i += 2;
        continue;
      }
    }
    bytes += text[i];
  }

  // Validation waits until all escapes are undone, since one character may span several: "%C3%A9"
  // is valid only as the pair C3 A9.
  std::string out;
  out.reserve(bytes.size());
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const int n = Utf8Sequence(rest);
    if (n > 0) {
      out += rest.substr(0, static_cast<std::size_t>(n));
      rest.remove_prefix(static_cast<std::size_t>(n));
    } else {
      out += kReplacement;
      rest.remove_prefix(static_cast<std::size_t>(-n));
    }
  }
  return out;
}

std::string RequestKey(std::string_view request_path) {
  if (request_path.ends_with('/')) {
    request_path.remove_suffix(1);
  }
  std::string path = PercentDecodeLossy(request_path);
  if (path.starts_with('/')) {
    path.erase(0, 1);
  }
  if (path.empty()) {
    return std::string(kPageShellKey);
  }
  std::string key;
  std::string_view rest = path;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (part.empty() || part == ".") {
      continue;
    }
    key += '/';
    key += part;
  }
  // A path of nothing but dropped parts, such as "/./", also means the shell.
  return key.empty() ? std::string(kPageShellKey) : key;
}

std::vector<std::string> CandidateKeys(std::string_view request_key) {
  std::string key(request_key);
  // For the shell's own key the first and last entries are the same.
  return {key, key + ".html", key + "/index.html", std::string(kPageShellKey)};
}

}  // namespace countdeck
