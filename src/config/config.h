// The program's compiled-in description of itself: identity, its one window, page source, icons,
// security policy and page permissions. Built once at start-up, read-only afterwards.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/grants.h"
#include "config/window_icon.h"
#include "support/result.h"

namespace countdeck {

// The page origin: a private scheme with a fixed host. Local storage is keyed by it, so it never
// changes between versions.
inline constexpr std::string_view kPageScheme = "countdeck";
inline constexpr std::string_view kPageHost = "app";
inline constexpr std::string_view kPageOrigin = "countdeck://app";
inline constexpr std::string_view kPageUrl = "countdeck://app/index.html";

// The label of the console's one window, by which the page, the grants and the tray find it.
inline constexpr std::string_view kMainWindowLabel = "main";

// Names the web view's data folder; never changes, or stored settings are lost.
inline constexpr std::string_view kAppIdentifier = "dev.vxt52.countdeck";
inline constexpr std::string_view kProductName = "countdeck";
inline constexpr std::string_view kVersionText = "0.1.0";
// Where `npm run dev` serves the page; only development builds would load it.
inline constexpr std::string_view kDevServerUrl = "http://127.0.0.1:5173";

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // without the "-"
  std::string build;        // without the "+"
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

// "MAJOR.MINOR.PATCH[-pre][+build]", numbers without leading zeros.
Result<SemanticVersion> ParseSemanticVersion(std::string_view text);

struct HttpUrl {
  std::string scheme;  // "http" or "https"
  std::string host;
  std::uint16_t port = 0;
  std::string path;  // "/" when absent
};

Result<HttpUrl> ParseHttpUrl(std::string_view text);

enum class Theme { kLight, kDark };
enum class BackgroundThrottling { kDisabled, kSuspend, kThrottle };

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Sizes and positions in logical pixels; an absent optional has no value at all.
struct WindowConfig {
  std::string label{kMainWindowLabel};
  bool create = true;
  std::string url = "index.html";
  std::string title;
  double width = 800;
  double height = 600;
  std::optional<double> x;
  std::optional<double> y;
  bool center = false;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool transparent = false;
  bool shadow = true;
  bool visible = true;
  bool focus = true;
  bool focusable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool skip_taskbar = false;
  bool content_protected = false;
  bool drag_drop_enabled = true;
  bool zoom_hotkeys_enabled = false;
  bool use_https_scheme = false;
  bool incognito = false;
  std::optional<std::string> data_directory;
  std::optional<bool> devtools;
  bool javascript_disabled = false;
  bool browser_extensions_enabled = false;
  std::optional<Rgba> background_color;
  std::optional<Theme> theme;
  std::optional<BackgroundThrottling> background_throttling;
  std::optional<std::string> user_agent;
  std::optional<std::string> additional_browser_args;
  std::optional<std::string> proxy_url;
  std::optional<std::string> parent;
  bool visible_on_all_workspaces = false;
};

struct SecurityPolicy {
  // Sent with every page response (see ContentSecurityPolicy).
  std::string content_security_policy;
  std::optional<std::string> dev_content_security_policy;  // none
  bool freeze_prototype = false;
  bool isolation = false;          // the page calls the bridge directly
  bool local_file_scheme = false;  // the page cannot load files from disk
};

struct PageSource {
  HttpUrl dev_url;            // development builds only
  std::string frontend_dist;  // the built page folder, relative to the configuration: "../dist"
};

struct AppConfig {
  std::string product_name;
  std::string version;  // as text
  SemanticVersion semver;
  std::string identifier;
  std::vector<WindowConfig> windows;
  PageSource page;
  std::vector<std::string> bundle_icons;  // package icon files, relative to the configuration
  WindowIcon window_icon;
  SecurityPolicy security;
  GrantTable grants;
};

// The policy of the page's responses: the page's own files and its scripts by digest only; no
// frames, workers, plugins, base changes or form posts, and no framing of the page.
std::string ContentSecurityPolicy(std::span<const std::string_view> script_digests);

// The finished record, or why it could not be built (the host then exits with status 101).
// `window_operations` are the page bridge's, which the main window is granted.
Result<AppConfig> BuildAppConfig(std::span<const std::string_view> window_operations);

}  // namespace countdeck
