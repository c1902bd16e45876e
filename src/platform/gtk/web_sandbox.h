// Whether the web engine's sandbox for its web process can start on this machine.
#pragma once

#include <string>

#include "platform/result.h"

namespace countdeck::platform::gtk {

// The programs the engine starts the sandboxed web process with, at the fixed paths it uses.
struct SandboxTools {
  std::string bubblewrap = "/usr/bin/bwrap";
  std::string dbus_proxy = "/usr/bin/xdg-dbus-proxy";
};

// Succeeds when both tools are there and bubblewrap can make the namespaces the engine asks for;
// otherwise says why not. Without this check a machine that cannot sandbox would get no page.
Status ProbeWebSandbox(const SandboxTools& tools = {});

}  // namespace countdeck::platform::gtk
