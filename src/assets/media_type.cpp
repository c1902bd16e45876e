// Signature sniffing and the extension table.
#include "assets/media_type.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

namespace countdeck {
namespace {

// Picks the media type of a body from its leading bytes, then from the extension of its path, then
// as application/octet-stream. MediaTypeFor lets an .svg path skip the sniffing; for other paths
// BySignature tests magic numbers and ends with LooksLikeHtml, and only bytes that neither
// recognises reach ByExtension. The functions share nothing but constant tables. The returned
// views point at string literals, so they outlive both the path and the bytes.
constexpr std::string_view kOctetStream = "application/octet-stream";

constexpr std::pair<std::string_view, std::string_view> kByExtension[] = {
    {"html", "text/html"},
    {"htm", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"svg", "image/svg+xml"},
    {"json", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"txt", "text/plain"},
    {"wav", "audio/x-wav"},
    {"ogg", "audio/ogg"},
    {"mp3", "audio/mpeg"},
    {"ttf", "application/font-sfnt"},
    {"otf", "application/font-sfnt"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"wasm", "application/wasm"},
};

// Markup openings that make bytes an HTML document when followed by a space or ">".
constexpr std::string_view kHtmlOpenings[] = {
    "<!doctype html", "<html", "<head",  "<script", "<iframe", "<h1",   "<div", "<font",
    "<table",         "<a",    "<style", "<title",  "<b",      "<body", "<br",  "<p",
    "<!--",
};

// Only `text` is lowered, so `prefix` must already be in lower case. The cast matters because
// std::tolower is undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::ranges::equal(text.substr(0, prefix.size()), prefix, [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

bool LooksLikeHtml(std::string_view bytes) {
  const std::size_t start = bytes.find_first_not_of(" \t\n\r\f");
  if (start == std::string_view::npos) {
    return false;
  }
  bytes.remove_prefix(start);
  return std::ranges::any_of(kHtmlOpenings, [&](std::string_view opening) {
    if (!StartsWithNoCase(bytes, opening)) {
      return false;
    }
    // "<!--" needs no terminator; a tag name must end where the name ends.
    if (opening == "<!--") {
      return true;
    }
    // The terminator keeps "<b" from claiming "<body>" or "<button>": after "<b" comes "o" or "u",
    // so that opening fails and the next one is tried. Bytes that end right after the name don't
    // count either.
    return bytes.size() > opening.size() &&
           (bytes[opening.size()] == ' ' || bytes[opening.size()] == '>');
  });
}

std::optional<std::string_view> BySignature(std::string_view b) {
  using namespace std::string_view_literals;
  // RIFF is a shared container: bytes 4 to 7 hold a length and bytes 8 to 11 name the format. The
  // size check comes first because substr(8, 4) throws on fewer than 8 bytes.
  if (b.size() >= 12 && b.starts_with("RIFF") && b.substr(8, 4) == "WAVE")
    return "audio/x-wav";
  if (b.size() >= 12 && b.starts_with("RIFF") && b.substr(8, 4) == "WEBP")
    return "image/webp";
  // The sv suffix keeps the zero bytes. As a plain C string the literal would end at its first
  // one, and every body starts with an empty prefix.
  if (b.starts_with("\x00\x01\x00\x00"sv) || b.starts_with("true") || b.starts_with("OTTO")) {
    return "application/font-sfnt";
  }
  if (b.starts_with("wOFF"))
    return "font/woff";
  if (b.starts_with("wOF2"))
    return "font/woff2";
  if (b.starts_with("\x89PNG\r\n\x1a\n"))
    return "image/png";
  if (b.starts_with("\xFF\xD8\xFF"))
    return "image/jpeg";
  if (b.starts_with("GIF87a") || b.starts_with("GIF89a"))
    return "image/gif";
  if (b.starts_with("OggS"))
    return "audio/ogg";
  if (b.starts_with("ID3"))
    return "audio/mpeg";
  if (LooksLikeHtml(b))
    return "text/html";
  return std::nullopt;  // plain text and the unknown alike fall to the extension
}

std::string LowerExtension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // Only the last path part counts, so "/v1.2/readme" has an empty extension, which matches no row
  // of the table, while "/fonts/A.TTF" gives "ttf".
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  std::string extension(dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1));
  std::ranges::transform(extension, extension.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

std::string_view ByExtension(std::string_view path) {
  const std::string extension = LowerExtension(path);
  const auto* found = std::ranges::find(kByExtension, extension,
                                        &std::pair<std::string_view, std::string_view>::first);
  return found == std::end(kByExtension) ? kOctetStream : found->second;
}

}  // namespace

std::string_view MediaTypeFor(std::string_view path, std::string_view bytes) {
  if (LowerExtension(path) == "svg") {
    return ByExtension(path);
  }
  if (const auto sniffed = BySignature(bytes)) {
    return *sniffed;
  }
  return ByExtension(path);
}

}  // namespace countdeck
