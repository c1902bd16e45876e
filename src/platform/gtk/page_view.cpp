// Sets the web view up (data folders, page scheme, settings, policies, scripts, the bridge's
// handler) and loads the page again when its engine ends.
#include "platform/gtk/page_view.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "config/page_origin.h"
#include "config/private_folder.h"
#include "platform/gtk/drag_region_script.h"
#include "platform/gtk/navigation_policy.h"
#include "platform/gtk/page_scheme.h"
#include "platform/gtk/posted_message.h"
#include "platform/gtk/web_sandbox.h"

namespace countdeck::platform::gtk {
namespace {

constexpr char kMessageHandler[] = "countdeck";
// Throttles a hidden page's timers to about 2 s; the countdown ticks every second hidden too.
constexpr char kHiddenPageThrottling[] = "HiddenPageDOMTimerThrottling";

void TurnOffHiddenPageThrottling(WebKitSettings* settings) {
  g_autoptr(WebKitFeatureList) features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (g_strcmp0(webkit_feature_get_identifier(feature), kHiddenPageThrottling) == 0) {
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
      return;
    }
  }
  std::fprintf(stderr, "countdeck: the web engine has no %s feature; hidden ticks may slow\n",
               kHiddenPageThrottling);
}

GObjectPtr<WebKitSettings> MakeSettings(const PageViewOptions& options) {
  auto settings = AdoptRef(webkit_settings_new());
  g_object_set(settings.get(), "enable-developer-extras", options.developer_tools,
               "javascript-can-open-windows-automatically", FALSE,
               "enable-back-forward-navigation-gestures", FALSE, "allow-file-access-from-file-urls",
               FALSE, "allow-universal-access-from-file-urls", FALSE,
               "enable-write-console-messages-to-stdout", options.developer_tools, nullptr);
  // Engine features the console never uses: nothing of them is set up or kept. The host plays
  // the console's sounds (platform/speaker.h): the engine's media elements stay off, so none is
  // ever published on the desktop as a music player.
  g_object_set(settings.get(), "enable-media", FALSE, "enable-webgl", FALSE, "enable-webaudio",
               FALSE, "enable-media-stream", FALSE, "enable-webrtc", FALSE,
               "enable-encrypted-media", FALSE, "enable-mediasource", FALSE, "enable-page-cache",
               FALSE, "enable-html5-database", FALSE, "enable-smooth-scrolling", FALSE, nullptr);
  // The console is flat 2D drawing; GL compositing (software GL where there is no GPU) costs
  // about 130 MB and a slower start for no visible difference.
  webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  TurnOffHiddenPageThrottling(settings.get());
  return settings;
}

// No web context menu (reload, back, inspect): the console is not a browser page.
gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                       gpointer) {
  return TRUE;
}

}  // namespace

PageView::PageView(PassKey, PageMessageHandler on_message, EngineLostHandler on_engine_lost,
                   NewDocumentHandler on_new_document)
    : on_message_(std::move(on_message)),
      on_engine_lost_(std::move(on_engine_lost)),
      on_new_document_(std::move(on_new_document)) {}

PageView::~PageView() {
  connections_.clear();
  if (content_manager_) {
    webkit_user_content_manager_unregister_script_message_handler(content_manager_.get(),
                                                                  kMessageHandler);
  }
}

Result<std::unique_ptr<PageView>> PageView::Create(const PageViewOptions& options,
                                                   PageMessageHandler on_message,
                                                   EngineLostHandler on_engine_lost,
                                                   NewDocumentHandler on_new_document) {
  auto view = std::make_unique<PageView>(PassKey{}, std::move(on_message),
                                         std::move(on_engine_lost), std::move(on_new_document));

  // The sandbox check runs while the engine sets up its context, which takes far longer.
  WebSandboxProbe sandbox_probe;

  // 1. Persistent data under the given folders, so the page's settings survive restarts. They hold
  // the settings and the chosen alarm sound: for the person alone, before the engine writes there.
  for (const std::string& folder : {options.data_directory, options.cache_directory}) {
    if (auto made = MakePrivateFolder(folder); !made)
      std::fprintf(stderr, "countdeck: %s\n", made.error().c_str());
  }
  g_autoptr(WebKitWebsiteDataManager) data_manager = webkit_website_data_manager_new(
      "base-data-directory", options.data_directory.c_str(), "base-cache-directory",
      options.cache_directory.c_str(), nullptr);
  view->context_ = AdoptRef(webkit_web_context_new_with_website_data_manager(data_manager));
  // One local document, never navigated away from: the smallest caches.
  webkit_web_context_set_cache_model(view->context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  RegisterPageScheme(view->context_.get(), options.content_security_policy);
  // The page's engine process in its sandbox, where this machine can make one (before the
  // engine starts any process).
  if (const auto sandbox = sandbox_probe.Result(); sandbox) {
    webkit_web_context_set_sandbox_enabled(view->context_.get(), TRUE);
  } else {
    std::fprintf(stderr,
                 "countdeck: the web engine's sandbox cannot start here (%s); the page "
                 "runs without it\n",
                 sandbox.error().c_str());
  }
  if (options.automation) {
    webkit_web_context_set_automation_allowed(view->context_.get(), TRUE);
    view->connections_.emplace_back(view->context_.get(), "automation-started",
                                    G_CALLBACK(OnAutomationStarted), view.get());
  }

  // 2. The bridge and the drag-region script.
  view->content_manager_ = AdoptRef(webkit_user_content_manager_new());
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(
          view->content_manager_.get(), kMessageHandler, nullptr)) {
    return std::unexpected("the page message handler could not be registered");
  }
  view->connections_.emplace_back(view->content_manager_.get(),
                                  "script-message-with-reply-received::countdeck",
                                  G_CALLBACK(OnMessage), view.get());
  g_autoptr(WebKitUserScript) drag_script = webkit_user_script_new(
      DragRegionScript(options.drag_region).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(view->content_manager_.get(), drag_script);

  // 3. The view: autoplay allowed (the alarm starts from a timer, not a gesture).
  auto settings = MakeSettings(options);
  g_autoptr(WebKitWebsitePolicies) policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  auto* web_view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", view->context_.get(), "user-content-manager",
      view->content_manager_.get(), "settings", settings.get(), "website-policies", policies,
      "is-controlled-by-automation", options.automation, nullptr));
  view->web_view_ = AdoptRef(web_view);

  // 4. Transparent where the page paints nothing; navigation locked to the page origin.
  const GdkRGBA transparent{0, 0, 0, 0};
  webkit_web_view_set_background_color(view->web_view_.get(), &transparent);
  LockNavigation(view->web_view_.get(), options.open_external_links);
  if (!options.developer_tools) {
    g_signal_connect(view->web_view_.get(), "context-menu", G_CALLBACK(OnContextMenu), nullptr);
  }

  // 5. A page whose engine ends is loaded again, so a running countdown is not silently lost.
  view->connections_.emplace_back(view->web_view_.get(), "web-process-terminated",
                                  G_CALLBACK(OnEngineEnded), view.get());
  view->connections_.emplace_back(view->web_view_.get(), "load-changed", G_CALLBACK(OnLoadChanged),
                                  view.get());
  // A page that stopped answering is as lost as a dead one: its engine is ended, so the same
  // reload takes the countdown up again.
  view->watch_ =
      std::make_unique<PageWatch>(view->web_view_.get(), kUnresponsiveLimit, [raw = view.get()] {
        std::fprintf(stderr, "countdeck: the page has not answered for %lld s; ending its engine\n",
                     static_cast<long long>(kUnresponsiveLimit.count()));
        raw->ended_unresponsive_ = true;
        webkit_web_view_terminate_web_process(raw->web_view_.get());
      });
  return view;
}

void PageView::Load(const std::string& url) {
  url_ = url;
  webkit_web_view_load_uri(web_view_.get(), url.c_str());
}

void PageView::OnEngineEnded(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                             gpointer self) {
  auto* view = static_cast<PageView*>(self);
  const bool unresponsive = std::exchange(view->ended_unresponsive_, false);
  const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it ran out of memory"
                    : reason == WEBKIT_WEB_PROCESS_CRASHED             ? "it crashed or was killed"
                    : unresponsive                                     ? "it stopped answering"
                                                                       : "it was stopped";
  if (!view->reloads_.Spend(ReloadBudget::Clock::now())) {
    view->on_engine_lost_(std::string("the page's engine ended again (") + why + ") after " +
                          std::to_string(kReloadLimit) + " reloads within " +
                          std::to_string(kReloadWindow.count()) + " minutes");
    return;
  }
  view->reloading_ = true;
  std::fprintf(stderr,
               "countdeck: the page's engine ended (%s); loading the page again (%d of %d)\n", why,
               view->reloads_.Spent(), kReloadLimit);
  webkit_web_view_load_uri(view->web_view_.get(), view->url_.c_str());
}

void PageView::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* view = static_cast<PageView*>(self);
  if (event == WEBKIT_LOAD_STARTED)
    view->on_new_document_();
  if (event == WEBKIT_LOAD_FINISHED && view->reloading_) {
    view->reloading_ = false;
    std::fprintf(stderr, "countdeck: the page is back after its engine ended\n");
  }
}

gboolean PageView::OnMessage(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self) {
  auto* view = static_cast<PageView*>(self);
  // Navigation never leaves the page origin, so the document shown now is the sender.
  const char* uri = webkit_web_view_get_uri(view->web_view_.get());
  view->on_message_(OriginOf(uri != nullptr ? uri : ""), ReadPostedMessage(value),
                    ReplyTo(reply, value));
  return TRUE;
}

void PageView::OnAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session,
                                   gpointer self) {
  g_autoptr(WebKitApplicationInfo) info = webkit_application_info_new();
  webkit_application_info_set_name(info, "countdeck");
  webkit_automation_session_set_application_info(session, info);
  static_cast<PageView*>(self)->connections_.emplace_back(
      session, "create-web-view", G_CALLBACK(OnAutomationCreateWebView), self);
}

// The driver works on the one console view; it gets no second window.
WebKitWebView* PageView::OnAutomationCreateWebView(WebKitAutomationSession*, gpointer self) {
  return static_cast<PageView*>(self)->web_view_.get();
}

}  // namespace countdeck::platform::gtk
