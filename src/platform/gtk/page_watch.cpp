// Two clocks of silence over the page's engine; either reaching the limit ends the watch's wait.
// The question is whether the engine could copy a selection: answered by the engine's main thread,
// the one the page's scripts run on, and with no script run and nothing for the page to see. It
// costs the host and the engine about 0.9 ms of CPU (a script run in a world of its own, 1.1 ms).
#include "platform/gtk/page_watch.h"

#include <utility>

namespace countdeck::platform::gtk {

PageWatch::PageWatch(WebKitWebView* web_view, std::chrono::milliseconds limit,
                     std::function<void()> on_hung)
    : web_view_(web_view), limit_(limit), on_hung_(std::move(on_hung)) {
  connection_ = SignalConnection(web_view, "notify::is-web-process-responsive",
                                 G_CALLBACK(OnResponsiveness), this);
}

PageWatch::~PageWatch() {
  if (question_)
    g_cancellable_cancel(question_.get());
}

void PageWatch::Asking(bool asking) {
  if (!asking) {
    ask_timer_.Cancel();
    Forget();
  } else if (!ask_timer_.Pending()) {
    ask_timer_ = Timeout(kAskEvery, OnAskTimer, this);
  }
}

void PageWatch::Forget() {
  if (question_) {
    g_cancellable_cancel(question_.get());
    question_.reset();
  }
  unanswered_timer_.Cancel();
}

void PageWatch::Ask() {
  if (question_)
    return;  // the question out is still waited for; its clock runs on
  question_ = AdoptRef(g_cancellable_new());
  unanswered_timer_ = Timeout(limit_, OnUnanswered, this);
  webkit_web_view_can_execute_editing_command(web_view_, WEBKIT_EDITING_COMMAND_COPY,
                                              question_.get(), OnAnswered, this);
}

void PageWatch::Hung() {
  // The engine that takes this one's place gets questions of its own.
  Forget();
  unresponsive_timer_.Cancel();
  on_hung_();
}

gboolean PageWatch::OnAskTimer(gpointer self) {
  static_cast<PageWatch*>(self)->Ask();
  return G_SOURCE_CONTINUE;
}

void PageWatch::OnAnswered(GObject* web_view, GAsyncResult* result, gpointer self) {
  g_autoptr(GError) error = nullptr;
  webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(web_view), result, &error);
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
    return;  // no longer counts; the watch may be gone
  // Any other answer, an error too (a document on its way), is not silence.
  auto* watch = static_cast<PageWatch*>(self);
  watch->question_.reset();
  watch->unanswered_timer_.Cancel();
}

void PageWatch::OnResponsiveness(WebKitWebView* web_view, GParamSpec*, gpointer self) {
  auto* watch = static_cast<PageWatch*>(self);
  if (webkit_web_view_get_is_web_process_responsive(web_view) != FALSE)
    watch->unresponsive_timer_.Cancel();
  else
    watch->unresponsive_timer_ = Timeout(watch->limit_, OnUnresponsive, watch);
}

gboolean PageWatch::OnUnanswered(gpointer self) {
  auto* watch = static_cast<PageWatch*>(self);
  watch->unanswered_timer_.Fired();
  watch->Hung();
  return G_SOURCE_REMOVE;
}

gboolean PageWatch::OnUnresponsive(gpointer self) {
  auto* watch = static_cast<PageWatch*>(self);
  watch->unresponsive_timer_.Fired();
  watch->Hung();
  return G_SOURCE_REMOVE;
}

}  // namespace countdeck::platform::gtk
