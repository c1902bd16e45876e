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

Status ProbeWebSandbox(const SandboxTools& tools) {
  if (!Executable(tools.bubblewrap))
    return std::unexpected(tools.bubblewrap + " is missing");
  if (!Executable(tools.dbus_proxy))
    return std::unexpected(tools.dbus_proxy + " is missing");

  // The namespaces the engine's web process gets (processes, network); an unprivileged user
  // gets them only where user namespaces are allowed.
  const char* argv[] = {
      tools.bubblewrap.c_str(), "--ro-bind",         "/",  "/",         "--unshare-pid",
      "--unshare-net",          "--die-with-parent", "--", "/bin/true", nullptr};
  g_autofree char* errors = nullptr;
  int status = 0;
  g_autoptr(GError) error = nullptr;
  if (!g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr,
                    nullptr, nullptr, &errors, &status, &error)) {
    return std::unexpected(tools.bubblewrap + " cannot be started: " + error->message);
  }
  if (!g_spawn_check_wait_status(status, nullptr)) {
    const std::string why = FirstLine(errors);
    return std::unexpected(tools.bubblewrap + " cannot make the sandbox" +
                           (why.empty() ? std::string() : ": " + why));
  }
  return {};
}

}  // namespace countdeck::platform::gtk
