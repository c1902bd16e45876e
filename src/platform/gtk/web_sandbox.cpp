// Runs bubblewrap once, as the engine would, before the engine is asked to depend on it.
#include "platform/gtk/web_sandbox.h"

#include <glib.h>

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

}  // namespace

WebSandboxProbe::WebSandboxProbe(const SandboxTools& tools) : bubblewrap_(tools.bubblewrap) {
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

Status WebSandboxProbe::Result() {
  if (!started_ || !process_)
    return started_;
  g_autofree char* errors = nullptr;
  g_autoptr(GError) error = nullptr;
  if (!g_subprocess_communicate_utf8(process_.get(), nullptr, nullptr, nullptr, &errors, &error)) {
    return std::unexpected(bubblewrap_ + " cannot be waited for: " + error->message);
  }
  if (!g_subprocess_get_successful(process_.get())) {
    const std::string why = FirstLine(errors);
    return std::unexpected(bubblewrap_ + " cannot make the sandbox" +
                           (why.empty() ? std::string() : ": " + why));
  }
  return {};
}

}  // namespace countdeck::platform::gtk
