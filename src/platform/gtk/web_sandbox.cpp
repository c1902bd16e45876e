// Runs bubblewrap once, as the engine would, before the engine is asked to depend on it.
#include "platform/gtk/web_sandbox.h"

#include <glib.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace countdeck::platform::gtk {
namespace {

bool Executable(const std::string& path) {
  return g_file_test(path.c_str(), G_FILE_TEST_IS_EXECUTABLE) != FALSE;
}

// The first line bubblewrap wrote, without its program-name prefix.
std::string FirstLine(const char* text) {
  std::string_view line = text != nullptr ? text : "";
  line = line.substr(0, line.find('\n'));
  if (line.starts_with("bwrap: "))
    line.remove_prefix(7);
  return std::string(line);
}

// What one wait for bubblewrap's end brought.
struct Waited {
  bool done = false;
  bool timed_out = false;
  std::string errors;                // its error output
  std::optional<std::string> error;  // why it could not be waited for
};

void OnCommunicated(GObject* process, GAsyncResult* result, gpointer data) {
  auto* waited = static_cast<Waited*>(data);
  g_autofree char* errors = nullptr;
  g_autoptr(GError) error = nullptr;
  if (g_subprocess_communicate_utf8_finish(G_SUBPROCESS(process), result, nullptr, &errors,
                                           &error)) {
    waited->errors = errors != nullptr ? errors : "";
  } else {
    waited->error = error->message;
  }
  waited->done = true;
}

gboolean OnTimeLimit(gpointer data) {
  static_cast<Waited*>(data)->timed_out = true;
  return G_SOURCE_REMOVE;
}

}  // namespace

WebSandboxProbe::WebSandboxProbe(const SandboxTools& tools)
    : bubblewrap_(tools.bubblewrap),
      deadline_(g_get_monotonic_time() +
                std::chrono::duration_cast<std::chrono::microseconds>(kTimeLimit).count()) {
  if (!Executable(tools.bubblewrap)) {
    started_ = std::unexpected(tools.bubblewrap + " is missing");
    return;
  }
  if (!Executable(tools.dbus_proxy)) {
    started_ = std::unexpected(tools.dbus_proxy + " is missing");
    return;
  }
  // The namespaces the engine's web process gets (processes, network); an unprivileged user
  // gets them only where user namespaces are allowed.
  const char* argv[] = {
      tools.bubblewrap.c_str(), "--ro-bind",         "/",  "/",         "--unshare-pid",
      "--unshare-net",          "--die-with-parent", "--", "/bin/true", nullptr};
  g_autoptr(GError) error = nullptr;
  process_ =
      AdoptRef(g_subprocess_newv(argv,
                                 static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE |
                                                               G_SUBPROCESS_FLAGS_STDERR_PIPE),
                                 &error));
  if (!process_)
    started_ = std::unexpected(tools.bubblewrap + " cannot be started: " + error->message);
}

Result<std::string> WebSandboxProbe::WaitForBubblewrap() {
  // On a context of its own: nothing else of the program runs meanwhile.
  g_autoptr(GMainContext) context = g_main_context_new();
  g_main_context_push_thread_default(context);
  Waited waited;
  const auto cancellable = AdoptRef(g_cancellable_new());
  g_subprocess_communicate_utf8_async(process_.get(), nullptr, cancellable.get(), OnCommunicated,
                                      &waited);
  const std::int64_t left_us = std::max<std::int64_t>(0, deadline_ - g_get_monotonic_time());
  // Removed with the context at the end.
  g_autoptr(GSource) time_limit = g_timeout_source_new(static_cast<guint>(left_us / 1000));
  g_source_set_callback(time_limit, OnTimeLimit, &waited, nullptr);
  g_source_attach(time_limit, context);
  while (!waited.done && !waited.timed_out)
    g_main_context_iteration(context, TRUE);
  const bool answered = waited.done;
  if (!answered) {
    g_subprocess_force_exit(process_.get());
    g_cancellable_cancel(cancellable.get());
    while (!waited.done)
      g_main_context_iteration(context, TRUE);
    // Reaped before going on, so no zombie is left behind.
    g_subprocess_wait(process_.get(), nullptr, nullptr);
  }
  g_main_context_pop_thread_default(context);
  if (!answered) {
    return std::unexpected(bubblewrap_ + " did not answer within " +
                           std::to_string(kTimeLimit.count()) + " s");
  }
  if (waited.error)
    return std::unexpected(bubblewrap_ + " cannot be waited for: " + *waited.error);
  return waited.errors;
}

Status WebSandboxProbe::Result() {
  if (!started_ || !process_)
    return started_;
  const auto errors = WaitForBubblewrap();
  if (!errors)
    return std::unexpected(errors.error());
  if (!g_subprocess_get_successful(process_.get())) {
    const std::string why = FirstLine(errors->c_str());
    return std::unexpected(bubblewrap_ + " cannot make the sandbox" +
                           (why.empty() ? std::string() : ": " + why));
  }
  return {};
}

}  // namespace countdeck::platform::gtk
