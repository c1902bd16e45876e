// The page files compiled into the program, and how a page request finds one.
#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace countdeck {

// The uncompressed bytes of the asset with this key ("/index.html"), or none.
std::optional<std::string> Get(std::string_view key);

// The page file a request is answered with.
struct PageFile {
  std::string media_type;
  std::string body;
};

// Why a request has no page file: none matches it (404), or the one that does is damaged (500);
// `text` says which, for the response's body.
struct NoPageFile {
  int status = 404;
  std::string text;
};

using Served = std::expected<PageFile, NoPageFile>;

// Answers a request of the page origin; request_path is the URI path, still percent-encoded.
Served Serve(std::string_view request_path);

// One "'sha256-<base64>'" entry per script file of the page.
std::span<const std::string_view> ScriptDigests();

// Digests of a page's inline scripts; the built page has none.
std::span<const std::string_view> InlineScriptDigests(std::string_view page_key);

}  // namespace countdeck
