// Which host operations the page may call, from which window and origin.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace countdeck {

// Where a calling page must come from for a grant to apply.
enum class GrantContext {
  kLocal,   // the page origin
  kRemote,  // an address matching one of the grant's remote patterns
};

struct Grant {
  GrantContext context = GrantContext::kLocal;
  std::vector<std::string> remote_patterns;  // only for kRemote
  std::vector<std::string> window_patterns;
  std::vector<std::string> webview_patterns;
};

// Operation names are "<family>.<operation>", as the page bridge spells them ("window.set_size").
struct GrantTable {
  using GrantMap = std::map<std::string, std::vector<Grant>, std::less<>>;
  GrantMap allowed;
  GrantMap refused;  // wins over allowed; empty in this program
  // Limits handed to every operation of a family, keyed by family ("external_link").
  std::map<std::string, std::vector<std::string>, std::less<>> family_scopes;
};

struct AccessDecision {
  bool allowed = false;
  std::vector<std::string> scopes;  // the family scopes of an allowed operation
  std::string error;                // names the operation when refused
};

// The addresses the external-link facility may open.
inline constexpr std::string_view kExternalLinkScope[] = {"mailto:*", "tel:*", "http://*",
                                                          "https://*"};

// Grants each of the window operations (named as the bridge spells them) to the main window on
// the page origin.
GrantTable BuildGrantTable(std::span<const std::string_view> window_operations);

AccessDecision DecideAccess(const GrantTable& table, std::string_view operation,
                            std::string_view window_label, std::string_view webview_label,
                            std::string_view origin);

bool ExternalLinkAllowed(std::string_view url);

// "*" matches any run of characters, everything else itself.
bool MatchesPattern(std::string_view pattern, std::string_view text);

}  // namespace countdeck
