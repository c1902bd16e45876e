// Navigation decisions for every frame of the view.
#include "platform/gtk/navigation_policy.h"

#include <cstdio>

#include "config/grants.h"
#include "config/page_origin.h"

namespace countdeck::platform::gtk {
namespace {

// A primary click on a link that asks for a new window (target "_blank", or Ctrl or Shift held),
// without Alt or Meta.
bool IsExternalLinkClick(WebKitNavigationAction* action, bool new_window) {
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
    return false;
  }
  if (webkit_navigation_action_get_mouse_button(action) != GDK_BUTTON_PRIMARY)
    return false;
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  if ((modifiers & (GDK_MOD1_MASK | GDK_META_MASK)) != 0)
    return false;
  return new_window || (modifiers & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0;
}

void OpenExternally(const char* uri) {
  g_autoptr(GError) error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
    std::fprintf(stderr, "countdeck: could not open %s: %s\n", uri, error->message);
  }
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer open_external_links) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // Nothing the page origin serves is saved to disk.
    if (!webkit_response_policy_decision_is_mime_type_supported(
            WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  if (!new_window && IsPageOrigin(uri)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  if (open_external_links != nullptr && IsExternalLinkClick(action, new_window) &&
      ExternalLinkAllowed(uri)) {
    OpenExternally(uri);
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Pages may not open windows of their own.
GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;
}

}  // namespace

void LockNavigation(WebKitWebView* web_view, bool open_external_links) {
  // The flag travels as the callback's data: non-null means on.
  g_signal_connect(web_view, "decide-policy", G_CALLBACK(OnDecidePolicy),
                   open_external_links ? GINT_TO_POINTER(1) : nullptr);
  g_signal_connect(web_view, "create", G_CALLBACK(OnCreate), nullptr);
  // Dropped files are not taken by the view, so a drop never navigates the page.
  gtk_drag_dest_unset(GTK_WIDGET(web_view));
}

}  // namespace countdeck::platform::gtk
