// Page requests are answered from the embedded assets, each with a policy that keeps frames and
// foreign scripts out: the host cannot tell which frame posts a message, so no other document
// may ever load beside the page.
#include "platform/gtk/page_scheme.h"

#include <libsoup/soup.h>

#include "assets/assets.h"
#include "config/config.h"
#include "config/page_origin.h"

namespace countdeck::platform::gtk {
namespace {

std::string ContentSecurityPolicy() {
  std::string script_sources = "'self'";
  for (const std::string_view digest : ScriptDigests()) {
    script_sources += ' ';
    script_sources += digest;
  }
  return "default-src 'self' data: blob:; script-src " + script_sources +
         "; style-src 'self' 'unsafe-inline'; frame-src 'none'; child-src 'none'; "
         "worker-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'; "
         "frame-ancestors 'none'";
}

void FinishNotFound(WebKitURISchemeRequest* request, const char* message) {
  g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
}

void OnPageRequest(WebKitURISchemeRequest* request, gpointer) {
  const auto path = PagePathOf(webkit_uri_scheme_request_get_uri(request));
  if (!path) {
    FinishNotFound(request, "not a page address");
    return;
  }
  Response response = Serve(*path);
  if (response.status == 404 && response.body.empty()) {
    FinishNotFound(request, "no such page file");
    return;
  }

  const gssize length = static_cast<gssize>(response.body.size());
  g_autoptr(GBytes) bytes = g_bytes_new(response.body.data(), response.body.size());
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) answer = webkit_uri_scheme_response_new(stream, length);
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status), nullptr);
  webkit_uri_scheme_response_set_content_type(answer, response.media_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", ContentSecurityPolicy().c_str());
  webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, answer);
}

}  // namespace

void RegisterPageScheme(WebKitWebContext* context) {
  const std::string scheme(kPageScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), OnPageRequest, nullptr, nullptr);
}

}  // namespace countdeck::platform::gtk
