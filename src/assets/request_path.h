// From a request's URI path to the asset keys that may answer it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace countdeck {

// Decodes %XX escapes (a "%" not followed by two hex digits stays as it is); byte sequences that
// are not valid UTF-8 become U+FFFD.
std::string PercentDecodeLossy(std::string_view text);

// The key a request path names: one trailing "/" dropped, decoded, "/" alone meaning
// "/index.html", empty and "." parts dropped. Only ever a key: nothing is resolved on a disk.
std::string RequestKey(std::string_view request_path);

// The keys to try, in order: the key, key + ".html", key + "/index.html", the page shell.
std::vector<std::string> CandidateKeys(std::string_view request_key);

inline constexpr std::string_view kPageShellKey = "/index.html";

}  // namespace countdeck
