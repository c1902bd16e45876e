// Page requests are answered from the embedded assets, each with the configuration's policy,
// which keeps frames and foreign scripts out: the host cannot tell which frame posts a message,
// so no other document may ever load beside the page.
#include "platform/gtk/page_scheme.h"

#include <libsoup/soup.h>

#include "assets/assets.h"
#include "config/config.h"
#include "config/page_origin.h"

namespace countdeck::platform::gtk {
namespace {

void FinishNotFound(WebKitURISchemeRequest* request, const char* message) {
  g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
}

void Respond(WebKitURISchemeRequest* request, const char* policy, int status,
             const std::string& media_type, const std::string& body) {
  g_autoptr(GBytes) bytes = g_bytes_new(body.data(), body.size());
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) answer =
      webkit_uri_scheme_response_new(stream, static_cast<gssize>(body.size()));
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(answer, media_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", policy);
  webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, answer);
}

void OnPageRequest(WebKitURISchemeRequest* request, gpointer policy) {
  const auto path = PagePathOf(webkit_uri_scheme_request_get_uri(request));
  if (!path) {
    FinishNotFound(request, "not a page address");
    return;
  }
  const Served served = Serve(*path);
  if (served) {
    Respond(request, static_cast<const char*>(policy), 200, served->media_type, served->body);
  } else {
    Respond(request, static_cast<const char*>(policy), served.error().status, "text/plain",
            served.error().text);
  }
}

}  // namespace

void RegisterPageScheme(WebKitWebContext* context, const std::string& content_security_policy) {
  const std::string scheme(kPageScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), OnPageRequest,
                                         g_strdup(content_security_policy.c_str()), g_free);
}

}  // namespace countdeck::platform::gtk
