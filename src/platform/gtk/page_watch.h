// Whether the page's engine still answers: a page whose script never returns (a loop, a
// deadlock in the engine) stops the countdown with the window still drawn, as good as dead.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>

#include "platform/gtk/gobject_ptr.h"

namespace countdeck::platform::gtk {

// Calls `on_hung` once the page's engine has not answered for `limit`, by either of two signs:
// the engine's own `is-web-process-responsive` saying "no" all that time (the engine asks only
// when the view is sent input, which a console hidden in the tray never is), or the watch's own
// question, asked of the engine every kAskEvery while `Asking(true)` (a countdown runs), waiting
// that long for its answer. A page busy for a while on a loaded machine answers within the limit
// and is left alone. The question wakes the engine, so an idle console is not asked at all.
class PageWatch {
 public:
  static constexpr std::chrono::seconds kAskEvery{2};

  PageWatch(WebKitWebView* web_view, std::chrono::milliseconds limit,
            std::function<void()> on_hung);
  ~PageWatch();
  PageWatch(const PageWatch&) = delete;
  PageWatch& operator=(const PageWatch&) = delete;

  // Starts or stops the questions; a question out when they stop no longer counts.
  void Asking(bool asking);

 private:
  void Forget();
  void Ask();
  void Hung();
  static gboolean OnAskTimer(gpointer self);
  static void OnAnswered(GObject* web_view, GAsyncResult* result, gpointer self);
  static void OnResponsiveness(WebKitWebView* web_view, GParamSpec*, gpointer self);
  static gboolean OnUnanswered(gpointer self);
  static gboolean OnUnresponsive(gpointer self);

  WebKitWebView* web_view_;  // not owned: the watch is a member of the view's owner
  std::chrono::milliseconds limit_;
  std::function<void()> on_hung_;
  // The question out, if any; cancelled once its answer no longer counts (the watch is gone, or
  // the engine it was asked of was ended), and such an answer touches nothing.
  GObjectPtr<GCancellable> question_;
  Timeout ask_timer_;
  Timeout unanswered_timer_;     // runs while a question is out
  Timeout unresponsive_timer_;   // runs while the engine says it is not answering
  SignalConnection connection_;  // into this watch; it ends first
};

}  // namespace countdeck::platform::gtk
