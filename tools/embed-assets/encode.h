// Brotli compression and script digests of page files.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace countdeck::embed {

// Best compression with fixed parameters, so the same bytes always give the same output.
std::expected<std::string, std::string> BrotliCompress(std::string_view bytes);

// "'sha256-" + Base64 of the SHA-256 of the bytes + "'".
std::string ScriptDigest(std::string_view bytes);

bool IsScriptKey(std::string_view key);

}  // namespace countdeck::embed
