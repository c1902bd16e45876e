// Address parsing for the page origin, with GLib's URI parser.
#include "config/page_origin.h"

#include <glib.h>

#include "config/config.h"

namespace countdeck {
namespace {

GUri* ParseUri(std::string_view uri) {
  const std::string text(uri);
  // Percent-encoding stays: the asset look-up decodes the path itself.
  return g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr);
}

bool OnPageOrigin(GUri* parsed) {
  return parsed != nullptr && g_uri_get_scheme(parsed) == kPageScheme &&
         g_uri_get_host(parsed) != nullptr && g_uri_get_host(parsed) == kPageHost &&
         g_uri_get_port(parsed) == -1 && g_uri_get_userinfo(parsed) == nullptr;
}

}  // namespace

bool IsPageOrigin(std::string_view uri) {
  g_autoptr(GUri) parsed = ParseUri(uri);
  return OnPageOrigin(parsed);
}

std::optional<std::string> PagePathOf(std::string_view uri) {
  g_autoptr(GUri) parsed = ParseUri(uri);
  if (!OnPageOrigin(parsed))
    return std::nullopt;
  return std::string(g_uri_get_path(parsed));
}

std::string OriginOf(std::string_view uri) {
  g_autoptr(GUri) parsed = ParseUri(uri);
  if (parsed == nullptr || g_uri_get_host(parsed) == nullptr)
    return "null";
  // Appended piece by piece: g++ 12 at -O3 misreads `":" + std::to_string(…)` as an overlapping
  // copy.
  std::string origin = g_uri_get_scheme(parsed);
  origin.append("://").append(g_uri_get_host(parsed));
  if (g_uri_get_port(parsed) != -1)
    origin.append(":").append(std::to_string(g_uri_get_port(parsed)));
  return origin;
}

}  // namespace countdeck
