// The page files compiled into the program, and how a page request finds one.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace countdeck {

// The uncompressed bytes of the asset with this key ("/index.html"), or none.
std::optional<std::string> Get(std::string_view key);

struct Response {
  int status = 200;
  std::string media_type;
  std::string body;
};

// Answers a request of the page origin; request_path is the URI path, still percent-encoded.
Response Serve(std::string_view request_path);

// One "'sha256-<base64>'" entry per script file of the page.
std::span<const std::string_view> ScriptDigests();

// Digests of a page's inline scripts; the built page has none.
std::span<const std::string_view> InlineScriptDigests(std::string_view page_key);

}  // namespace countdeck
