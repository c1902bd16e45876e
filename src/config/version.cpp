// Parsing of the compiled-in version text and development server address.
#include <algorithm>
#include <charconv>
#include <limits>

#include "config/config.h"
#include "support/result.h"

namespace countdeck {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// `what` names the part in the error text. A value is accepted only as plain digits, so signs and
// spaces are refused.
Result<std::uint64_t> ParseNumber(std::string_view part, std::string_view what) {
  if (part.empty() || !std::ranges::all_of(part, IsDigit)) {
    return std::unexpected(std::string(what) + " \"" + std::string(part) + "\" is not a number");
  }
  // "0" passes, "01" does not.
  if (part.size() > 1 && part.front() == '0') {
    return std::unexpected(std::string(what) + " \"" + std::string(part) + "\" has a leading zero");
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // The digits are already checked, so what can still fail here is a value beyond 64 bits.
  if (ec != std::errc{} || end != part.data() + part.size()) {
    return std::unexpected(std::string(what) + " \"" + std::string(part) + "\" is too large");
  }
  return value;
}

// Dot-separated identifiers of [0-9A-Za-z-], none empty.
bool ValidIdentifiers(std::string_view text) {
  if (text.empty())
    return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    // For the last identifier `dot` is npos; the length is then far too large and substr cuts it
    // to the end of the text.
    const std::string_view id = text.substr(start, dot - start);
    if (id.empty() || !std::ranges::all_of(id, [](char c) {
          return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
        })) {
      return false;
    }
    if (dot == std::string_view::npos)
      return true;
    // After a trailing dot `start` equals the size, where substr still gives an empty view, so
    // "rc." is refused in the next round.
    start = dot + 1;
  }
}

}  // namespace

Result<SemanticVersion> ParseSemanticVersion(std::string_view text) {
  const auto fail = [&](const std::string& why) {
    return std::unexpected("version \"" + std::string(text) + "\": " + why);
  };
  SemanticVersion version;
  std::string_view core = text;
  // The build part must be cut off before looking for "-", as it may contain one itself:
  // "1.0.0+a-b" has build "a-b" and no pre-release.
  if (const std::size_t plus = core.find('+'); plus != std::string_view::npos) {
    version.build = std::string(core.substr(plus + 1));
    core = core.substr(0, plus);
    if (!ValidIdentifiers(version.build))
      return fail("bad build metadata");
  }
  // The first dash splits, so "1.0.0-rc-1" keeps "rc-1" as its pre-release.
  if (const std::size_t dash = core.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(core.substr(dash + 1));
    core = core.substr(0, dash);
    if (!ValidIdentifiers(version.pre_release))
      return fail("bad pre-release");
  }
  std::uint64_t* fields[] = {&version.major, &version.minor, &version.patch};
  constexpr std::string_view kNames[] = {"major", "minor", "patch"};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t dot = core.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) {
      return fail("expected MAJOR.MINOR.PATCH");
    }
    auto number = ParseNumber(core.substr(0, dot), kNames[i]);
    if (!number)
      return fail(number.error());
    *fields[i] = *number;
    // npos + 1 would wrap to 0 and leave the whole text in place, so the end is handled apart.
    core = dot == std::string_view::npos ? std::string_view{} : core.substr(dot + 1);
  }
  return version;
}

Result<HttpUrl> ParseHttpUrl(std::string_view text) {
  const auto fail = [&](const std::string& why) {
    return std::unexpected("address \"" + std::string(text) + "\": " + why);
  };
  HttpUrl url;
  const std::size_t colon = text.find("://");
  if (colon == std::string_view::npos)
    return fail("no scheme");
  url.scheme = std::string(text.substr(0, colon));
  if (url.scheme != "http" && url.scheme != "https")
    return fail("not http or https");
  // The scheme's default port, replaced below when the address names one.
  url.port = url.scheme == "http" ? 80 : 443;

  std::string_view rest = text.substr(colon + 3);
  // Only a slash ends the authority, so a query directly after the host ends in "bad host".
  const std::size_t path_start = rest.find('/');
  std::string_view authority = rest.substr(0, path_start);
  url.path = path_start == std::string_view::npos ? "/" : std::string(rest.substr(path_start));
  // Tested before the port is split off, so "user:word@host" gets this error and not one about its
  // port.
  if (authority.find('@') != std::string_view::npos)
    return fail("user information not allowed");
  if (const std::size_t port = authority.rfind(':'); port != std::string_view::npos) {
    const std::string_view digits = authority.substr(port + 1);
    // Wider than the port itself, so 65536 is read in full and refused by the range check instead
    // of wrapping to 0.
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || value == 0 ||
        value > std::numeric_limits<std::uint16_t>::max()) {
      return fail("bad port");
    }
    url.port = static_cast<std::uint16_t>(value);
    authority = authority.substr(0, port);
  }
  // The port is gone by now, so ":80" leaves an empty host and is refused. Bracketed IPv6
  // addresses fail on their brackets and colons.
  if (authority.empty() || !std::ranges::all_of(authority, [](char c) {
        return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
               c == '.';
      })) {
    return fail("bad host");
  }
  url.host = std::string(authority);
  return url;
}

}  // namespace countdeck
