// The grant table of the page's host operations and the decision made on each call.
#include "config/grants.h"

#include <algorithm>

#include "config/config.h"

namespace countdeck {
namespace {

// An empty pattern list matches nothing, so a grant that names neither windows nor webviews
// applies to no caller.
bool AnyMatches(const std::vector<std::string>& patterns, std::string_view text) {
  return std::ranges::any_of(patterns,
                             [&](const std::string& p) { return MatchesPattern(p, text); });
}

bool Applies(const Grant& grant, std::string_view window_label, std::string_view webview_label,
             std::string_view origin) {
  // A local grant compares the origin exactly and ignores its remote patterns; a remote one is
  // judged by those patterns alone.
  const bool context_matches = grant.context == GrantContext::kLocal
                                   ? origin == kPageOrigin
                                   : AnyMatches(grant.remote_patterns, origin);
  // One matching label is enough: a grant for window "main" covers a call from it whatever its
  // webview is called.
  return context_matches && (AnyMatches(grant.window_patterns, window_label) ||
                             AnyMatches(grant.webview_patterns, webview_label));
}

bool AnyApplies(const GrantTable::GrantMap& map, std::string_view operation,
                std::string_view window_label, std::string_view webview_label,
                std::string_view origin) {
  // An operation without an entry gives false, which means "not granted" for the allowed map and
  // "not refused" for the other. The map's transparent comparator lets the view be looked up
  // without building a string.
  const auto found = map.find(operation);
  return found != map.end() && std::ranges::any_of(found->second, [&](const Grant& grant) {
           return Applies(grant, window_label, webview_label, origin);
         });
}

// "window.set_size" gives "window". Without a dot, find returns npos and the whole name is the
// family.
std::string_view FamilyOf(std::string_view operation) {
  return operation.substr(0, operation.find('.'));
}

}  // namespace

// The whole text must match, with case. For "*ab" against "aab", the star first takes nothing, "a"
// matches and "b" fails on the second "a"; the star then takes one character and "ab" matches the
// rest.
bool MatchesPattern(std::string_view pattern, std::string_view text) {
  // Iterative glob with backtracking to the last "*".
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // The last star takes one more character and matching restarts just behind it. Earlier stars
      // need no retry, since the later one can absorb whatever they would have taken.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  // Stars left over match the empty rest, so "tel:*" accepts "tel:" itself.
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

GrantTable BuildGrantTable(std::span<const std::string_view> window_operations) {
  GrantTable table;
  const Grant main_window_local{GrantContext::kLocal, {}, {std::string(kMainWindowLabel)}, {}};
  for (const std::string_view operation : window_operations) {
    table.allowed[std::string(operation)].push_back(main_window_local);
  }
  table.family_scopes["external_link"] = {std::begin(kExternalLinkScope),
                                          std::end(kExternalLinkScope)};
  return table;
}

AccessDecision DecideAccess(const GrantTable& table, std::string_view operation,
                            std::string_view window_label, std::string_view webview_label,
                            std::string_view origin) {
  // Access is denied by default: a call needs an applying grant and no applying refusal.
  if (!AnyApplies(table.allowed, operation, window_label, webview_label, origin) ||
      AnyApplies(table.refused, operation, window_label, webview_label, origin)) {
    return {false,
            {},
            std::string(operation) + " not allowed on window " + std::string(window_label) +
                ", webview " + std::string(webview_label) + ", origin " + std::string(origin)};
  }
  // The limits are only handed back here, not checked against anything; a family without an entry
  // yields an empty list.
  const auto scopes = table.family_scopes.find(FamilyOf(operation));
  return {
      true, scopes == table.family_scopes.end() ? std::vector<std::string>{} : scopes->second, {}};
}

bool ExternalLinkAllowed(std::string_view url) {
  return std::ranges::any_of(
      kExternalLinkScope, [&](std::string_view pattern) { return MatchesPattern(pattern, url); });
}

}  // namespace countdeck
