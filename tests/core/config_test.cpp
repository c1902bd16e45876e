// The configuration record: identity, the one window, page origin, icon, policy, grants.
#include "config/config.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "assets/assets.h"

namespace countdeck {
namespace {

// The page bridge's names come in from outside; these stand for them.
constexpr std::string_view kSomeOperations[] = {"window.set_size", "window.hide"};

TEST(BuildAppConfig, Identity) {
  const auto config = BuildAppConfig(kSomeOperations);
  // This has to be a fatal assertion, because the lines after it dereference the result. On
  // failure it prints the builder's own error text.
  ASSERT_TRUE(config) << config.error();
  EXPECT_EQ(config->product_name, "countdeck");
  EXPECT_EQ(config->version, "0.1.0");
  // The parsed form has to agree with the text above: "0.1.0" gives 0, 1, 0 with empty pre-release
  // and build parts. A version bump therefore changes both expectations.
  EXPECT_EQ(config->semver, (SemanticVersion{0, 1, 0, "", ""}));
  // Names the web view's data folder: changing it would lose every stored setting.
  EXPECT_EQ(config->identifier, "dev.vxt52.countdeck");
  EXPECT_EQ(std::ranges::count(config->identifier, '.'), 2);
  EXPECT_TRUE(config->identifier.ends_with(".countdeck"));
  // The origin has no trailing slash, and the page URL is the same text with "/index.html" after
  // it. Access decisions are asked with this exact origin string.
  EXPECT_EQ(kPageOrigin, "countdeck://app");
  EXPECT_EQ(kPageUrl, "countdeck://app/index.html");
  EXPECT_EQ(config->page.dev_url.scheme, "http");
  EXPECT_EQ(config->page.frontend_dist, "../dist");
}

TEST(BuildAppConfig, TheOneFramelessTransparentWindow) {
  const auto config = BuildAppConfig(kSomeOperations);
  ASSERT_TRUE(config);
  // The size check has to stop the test, since windows[0] on an empty vector is undefined
  // behaviour.
  ASSERT_EQ(config->windows.size(), 1u);
  const WindowConfig& w = config->windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_TRUE(w.create);
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "VXT-52 Control Unit");
  EXPECT_EQ(w.width, 640);
  EXPECT_EQ(w.height, 780);
  // None of the six may be set, which leaves placement to center below and the size without
  // limits. They share one condition, so a failure does not say which field was set.
  EXPECT_FALSE(w.x || w.y || w.min_width || w.min_height || w.max_width || w.max_height);
  EXPECT_TRUE(w.center);
  EXPECT_FALSE(w.resizable);
  EXPECT_FALSE(w.maximizable);
  EXPECT_TRUE(w.minimizable);
  EXPECT_TRUE(w.closable);
  EXPECT_FALSE(w.decorations);
  EXPECT_TRUE(w.transparent);
  EXPECT_TRUE(w.shadow);
  EXPECT_TRUE(w.visible);
  EXPECT_TRUE(w.focus);
  EXPECT_TRUE(w.focusable);
  EXPECT_FALSE(w.fullscreen || w.maximized || w.always_on_top || w.always_on_bottom);
  EXPECT_FALSE(w.skip_taskbar || w.content_protected);
  EXPECT_TRUE(w.drag_drop_enabled);
  EXPECT_FALSE(w.zoom_hotkeys_enabled);
  EXPECT_FALSE(w.use_https_scheme);
  EXPECT_FALSE(w.incognito);
  EXPECT_FALSE(w.data_directory || w.devtools || w.background_color || w.theme ||
               w.background_throttling || w.user_agent || w.additional_browser_args ||
               w.proxy_url || w.parent);
  EXPECT_FALSE(w.javascript_disabled || w.browser_extensions_enabled);
}

TEST(BuildAppConfig, PolicyIsServedWithThePageScriptsAndGrantsTheWindowOperations) {
  const auto config = BuildAppConfig(kSomeOperations);
  ASSERT_TRUE(config);
  // The record holds what every page response carries, with the page's own scripts in it.
  EXPECT_EQ(config->security.content_security_policy, ContentSecurityPolicy(ScriptDigests()));
  // Without this check an empty digest list would let the loop below pass without testing
  // anything.
  ASSERT_FALSE(ScriptDigests().empty());
  for (const std::string_view digest : ScriptDigests())
    EXPECT_NE(config->security.content_security_policy.find(digest), std::string::npos);
  EXPECT_FALSE(config->security.dev_content_security_policy);
  EXPECT_FALSE(config->security.freeze_prototype);
  EXPECT_FALSE(config->security.isolation);
  EXPECT_FALSE(config->security.local_file_scheme);
  // Every operation name handed to the builder must come back as a grant for window main on the
  // page origin, which shows that the argument reaches the grant table.
  for (const std::string_view operation : kSomeOperations) {
    EXPECT_TRUE(DecideAccess(config->grants, operation, "main", "main", kPageOrigin).allowed)
        << operation;
  }
  // A refusal wins over a grant in DecideAccess, so an entry here could undo a grant for the same
  // operation.
  EXPECT_TRUE(config->grants.refused.empty());
}

TEST(ContentSecurityPolicy, OnlyThePageAndItsScriptsNoFramesOrPlugins) {
  // Digests arrive already quoted and prefixed and are put in as they come: both land after 'self'
  // in script-src, in the given order, with a space between them.
  const std::string_view digests[] = {"'sha256-AAA='", "'sha256-BBB='"};
  EXPECT_EQ(ContentSecurityPolicy(digests),
            "default-src 'self' data: blob:; script-src 'self' 'sha256-AAA=' 'sha256-BBB='; "
            "style-src 'self' 'unsafe-inline'; frame-src 'none'; child-src 'none'; "
            "worker-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'; "
            "frame-ancestors 'none'");
}

TEST(BuildAppConfig, WindowIconIsAnOpaqueEmblemOnATransparentSquare) {
  const auto config = BuildAppConfig(kSomeOperations);
  ASSERT_TRUE(config);
  const WindowIcon& icon = config->window_icon;
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  // 32 x 32 pixels at four bytes each make 4096. The check is fatal because the lambda below
  // indexes without a bounds check; its last pixel, (31, 31), ends at byte 4095.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  // Pixels lie row by row, four bytes each, with alpha last: alpha(16, 2) reads byte (2 * 32 + 16)
  // * 4 + 3 = 323.
  const auto alpha = [&](int x, int y) {
    return icon.rgba[static_cast<std::size_t>((y * 32 + x) * 4 + 3)];
  };
  EXPECT_EQ(alpha(0, 0), 0) << "a round emblem leaves the corners clear";
  EXPECT_EQ(alpha(31, 31), 0);
  EXPECT_EQ(alpha(16, 2), 255) << "the ring";
  EXPECT_EQ(alpha(2, 16), 255);
}

// Exactly three numbers are required, with no leading zero and no "v". A "-" or "+" must be
// followed by something, and "rc..1" fails on its empty middle part. The twenty nines exceed even
// an unsigned 64-bit integer, so overflow has to be an error and not a wrapped number.
TEST(ParseSemanticVersion, Table) {
  const struct {
    const char* text;
    bool ok;
    SemanticVersion expected;
  } cases[] = {
      {"0.1.0", true, {0, 1, 0, "", ""}},
      {"10.20.30", true, {10, 20, 30, "", ""}},
      {"1.0.0-rc.1", true, {1, 0, 0, "rc.1", ""}},
      {"1.0.0-rc.1+build.5", true, {1, 0, 0, "rc.1", "build.5"}},
      {"1.0.0+20260101", true, {1, 0, 0, "", "20260101"}},
      {"", false, {}},
      {"1", false, {}},
      {"1.0", false, {}},
      {"1.0.0.0", false, {}},
      {"01.0.0", false, {}},
      {"1.a.0", false, {}},
      {"1..0", false, {}},
      {"1.0.0-", false, {}},
      {"1.0.0-rc..1", false, {}},
      {"1.0.0+", false, {}},
      {"-1.0.0", false, {}},
      {"v1.0.0", false, {}},
      {"99999999999999999999.0.0", false, {}},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseSemanticVersion(c.text);
    EXPECT_EQ(parsed.has_value(), c.ok) << c.text;
    // Values are compared only where the row expects success; a row that parses against
    // expectation is already reported by the line above.
    if (parsed && c.ok) {
      EXPECT_EQ(*parsed, c.expected) << c.text;
    }
    // The error must quote the rejected text. For the empty text this holds with any message,
    // since searching for an empty string succeeds at position 0.
    if (!parsed) {
      EXPECT_NE(parsed.error().find(c.text), std::string::npos) << parsed.error();
    }
  }
}

// A missing port comes from the scheme, 80 for http and 443 for https, and a missing path becomes
// "/". Other schemes, an empty host, a user part and a port that is not a number are refused.
TEST(ParseHttpUrl, Table) {
  const struct {
    const char* text;
    bool ok;
    const char* host;
    // Sixteen bits hold ports up to 65535, so 65536 in the table has to be refused and not wrapped
    // round to 0.
    std::uint16_t port;
    const char* path;
  } cases[] = {
      {"http://localhost:5173", true, "localhost", 5173, "/"},
      {"http://127.0.0.1/page", true, "127.0.0.1", 80, "/page"},
      {"https://dev.example", true, "dev.example", 443, "/"},
      {"ftp://localhost", false, "", 0, ""},
      {"localhost:5173", false, "", 0, ""},
      {"http://", false, "", 0, ""},
      {"http://:80", false, "", 0, ""},
      {"http://localhost:0", false, "", 0, ""},
      {"http://localhost:65536", false, "", 0, ""},
      {"http://localhost:port", false, "", 0, ""},
      {"http://user@localhost", false, "", 0, ""},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseHttpUrl(c.text);
    EXPECT_EQ(parsed.has_value(), c.ok) << c.text;
    if (parsed && c.ok) {
      EXPECT_EQ(parsed->host, c.host);
      EXPECT_EQ(parsed->port, c.port);
      EXPECT_EQ(parsed->path, c.path);
    }
  }
}

}  // namespace
}  // namespace countdeck
