// The web view showing the console page: private page scheme, persistent data, locked navigation,
// the page-to-host message handler, the injected drag-region script, and the page loaded again
// when its engine ends.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/drag_region_script.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/page_watch.h"
#include "platform/page_message.h"
#include "support/reload_budget.h"
#include "support/result.h"

namespace countdeck::platform::gtk {

struct PageViewOptions {
  std::string data_directory;           // persistent data: local storage and the like
  std::string cache_directory;          // caches, safe to lose
  std::string content_security_policy;  // sent with every page response
  bool developer_tools = false;
  // Link clicks the external-link rules accept open in the desktop's default handler.
  bool open_external_links = false;
  // The window operations a press on the page's drag regions calls.
  DragRegionCommands drag_region;
  // Test builds only: lets WebKit's automation (WebDriver) drive the view.
  bool automation = false;
};

// Given the origin of the document shown now and its message; answers the page through `reply`.
using PageMessageHandler =
    std::function<void(const std::string& origin, const platform::PostedMessage& message,
                       const platform::PageReply& reply)>;

// Called when the page's engine process ended once more than the view reloads the page for; says
// why it last ended.
using EngineLostHandler = std::function<void(const std::string& why)>;

// Called when a document starts loading in the view, the first and each one loaded again: what
// the host holds for the page before it (its calls still waiting on the desktop) ends here.
using NewDocumentHandler = std::function<void()>;

class PageView {
 public:
  // A page whose engine process ends (crashed, killed) is loaded again, at most kReloadLimit
  // times within kReloadWindow; the page resumes its own state. One more end is `on_engine_lost`.
  static constexpr int kReloadLimit = 3;
  static constexpr std::chrono::minutes kReloadWindow{10};
  // A page whose engine has not answered for this long is ended like a dead one, and reloaded.
  static constexpr std::chrono::seconds kUnresponsiveLimit{10};

  static Result<std::unique_ptr<PageView>> Create(const PageViewOptions& options,
                                                  PageMessageHandler on_message,
                                                  EngineLostHandler on_engine_lost,
                                                  NewDocumentHandler on_new_document);
  ~PageView();
  PageView(const PageView&) = delete;
  PageView& operator=(const PageView&) = delete;

  GtkWidget* widget() const { return GTK_WIDGET(web_view_.get()); }
  void Load(const std::string& url);
  // Whether a countdown depends on the page now: only then is its engine asked whether it still
  // answers (see PageWatch).
  void WatchClosely(bool closely) { watch_->Asking(closely); }

 private:
  struct PassKey {};

 public:
  PageView(PassKey, PageMessageHandler on_message, EngineLostHandler on_engine_lost,
           NewDocumentHandler on_new_document);

 private:
  static gboolean OnMessage(WebKitUserContentManager* manager, JSCValue* value,
                            WebKitScriptMessageReply* reply, gpointer self);
  static void OnAutomationStarted(WebKitWebContext* context, WebKitAutomationSession* session,
                                  gpointer self);
  static WebKitWebView* OnAutomationCreateWebView(WebKitAutomationSession* session, gpointer self);
  static void OnEngineEnded(WebKitWebView* web_view, WebKitWebProcessTerminationReason reason,
                            gpointer self);
  static void OnLoadChanged(WebKitWebView* web_view, WebKitLoadEvent event, gpointer self);

  PageMessageHandler on_message_;
  EngineLostHandler on_engine_lost_;
  NewDocumentHandler on_new_document_;
  std::string url_;  // the page, as last loaded
  ReloadBudget reloads_{kReloadLimit, kReloadWindow};
  bool reloading_ = false;
  bool ended_unresponsive_ = false;  // the view ended its engine for not answering
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitUserContentManager> content_manager_;
  GObjectPtr<WebKitWebView> web_view_;
  std::unique_ptr<PageWatch> watch_;
  std::vector<SignalConnection> connections_;  // into this view; they end first
};

}  // namespace countdeck::platform::gtk
