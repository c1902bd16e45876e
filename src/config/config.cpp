// The configuration record's values.
#include "config/config.h"

#include "assets/assets.h"
#include "support/result.h"

namespace countdeck {
namespace {

// The page draws the whole console, frame included, on a transparent background: no system
// frame, no resizing or maximising, the system shadow, and the full console's size.
WindowConfig MainWindow() {
  WindowConfig w;
  w.label = std::string(kMainWindowLabel);
  w.create = true;
  w.url = "index.html";
  w.title = "VXT-52 Control Unit";
  w.width = 640;
  w.height = 780;
  // Centred on the work area when created: left to the window manager, a least-overlap placement
  // centres the console in the largest free area its panels leave, off to one side of the screen
  // when a panel stands in the middle of an edge.
  w.center = true;
  w.resizable = false;
  w.maximizable = false;
  w.minimizable = true;
  w.closable = true;
  w.decorations = false;
  w.transparent = true;
  w.shadow = true;
  w.visible = true;
  w.focus = true;
  w.focusable = true;
  w.fullscreen = false;
  w.maximized = false;
  w.always_on_top = false;
  w.always_on_bottom = false;
  w.skip_taskbar = false;
  w.content_protected = false;
  w.drag_drop_enabled = true;
  w.zoom_hotkeys_enabled = false;
  w.use_https_scheme = false;
  w.incognito = false;
  w.javascript_disabled = false;
  w.browser_extensions_enabled = false;
  return w;
}

}  // namespace

std::string ContentSecurityPolicy(std::span<const std::string_view> script_digests) {
  std::string script_sources = "'self'";
  for (const std::string_view digest : script_digests) {
    script_sources += ' ';
    script_sources += digest;
  }
  return "default-src 'self' data: blob:; script-src " + script_sources +
         "; style-src 'self' 'unsafe-inline'; frame-src 'none'; child-src 'none'; "
         "worker-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'; "
         "frame-ancestors 'none'";
}

Result<AppConfig> BuildAppConfig(std::span<const std::string_view> window_operations) {
  auto semver = ParseSemanticVersion(kVersionText);
  if (!semver) {
    return std::unexpected(semver.error());
  }
  auto dev_url = ParseHttpUrl(kDevServerUrl);
  if (!dev_url) {
    return std::unexpected(dev_url.error());
  }
  AppConfig config;
  config.product_name = std::string(kProductName);
  config.version = std::string(kVersionText);
  config.semver = std::move(*semver);
  config.identifier = std::string(kAppIdentifier);
  config.windows = {MainWindow()};
  config.page = {std::move(*dev_url), "../dist"};
  config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                         "icons/icon.icns", "icons/icon.ico"};
  config.window_icon = DefaultWindowIcon();
  if (!config.window_icon.IsComplete()) {
    return std::unexpected("the default window icon is not " +
                           std::to_string(config.window_icon.width) + " x " +
                           std::to_string(config.window_icon.height) + " RGBA");
  }
  config.security = SecurityPolicy{};
  config.security.content_security_policy = ContentSecurityPolicy(ScriptDigests());
  config.grants = BuildGrantTable(window_operations);
  return config;
}

}  // namespace countdeck
