// Whether the web engine's sandbox for its web process can start on this machine.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/gtk/gobject_ptr.h"
#include "support/result.h"

namespace countdeck::platform::gtk {

// The programs the engine starts the sandboxed web process with, at the fixed paths it uses.
struct SandboxTools {
  std::string bubblewrap = "/usr/bin/bwrap";
  std::string dbus_proxy = "/usr/bin/xdg-dbus-proxy";
};

// Runs bubblewrap once, as the engine would, in the background from construction, so that the
// rest of the start-up goes on meanwhile. Result(), asked once, waits for it: success when both
// tools are there and bubblewrap can make the namespaces the engine asks for, otherwise the reason
// why not. Without this check a machine that cannot sandbox would get no page. A bubblewrap that
// has not ended kTimeLimit after its start is killed and counts as one that cannot sandbox, so a
// hung one never keeps the window from showing.
class WebSandboxProbe {
 public:
  static constexpr std::chrono::seconds kTimeLimit{2};

  explicit WebSandboxProbe(const SandboxTools& tools = {});
  Status Result();

 private:
  // Waits until bubblewrap ended or the time limit passed; its error output, or an error.
  countdeck::Result<std::string> WaitForBubblewrap();

  std::string bubblewrap_;
  std::int64_t deadline_ = 0;  // monotonic µs
  Status started_;
  GObjectPtr<GSubprocess> process_;
};

}  // namespace countdeck::platform::gtk
