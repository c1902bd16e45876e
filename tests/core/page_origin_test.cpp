// Addresses against the page origin: what the page scheme serves and which origin a caller has.
#include "config/page_origin.h"

#include <gtest/gtest.h>

namespace countdeck {
namespace {

TEST(PageOrigin, TableOfAddresses) {
  const struct {
    std::string_view uri;
    std::optional<std::string> page_path;  // none: not on the page origin
    std::string origin;
  } cases[] = {
      {"countdeck://app/index.html", "/index.html", "countdeck://app"},
      {"countdeck://app/", "/", "countdeck://app"},
      {"countdeck://app", "", "countdeck://app"},
      // The path stays percent-encoded: the asset look-up decodes it once.
      {"countdeck://app/assets/a%20b.js?x#y", "/assets/a%20b.js", "countdeck://app"},
      // Dot segments are resolved by the parser, so they never reach the look-up.
      {"countdeck://app/../etc/passwd", "/etc/passwd", "countdeck://app"},
      {"countdeck://App/index.html", std::nullopt, "countdeck://App"},
      {"countdeck://app.evil/index.html", std::nullopt, "countdeck://app.evil"},
      {"countdeck://app:80/index.html", std::nullopt, "countdeck://app:80"},
      {"countdeck://user@app/index.html", std::nullopt, "countdeck://app"},
      {"COUNTDECK://app/index.html", "/index.html", "countdeck://app"},
      {"http://app/index.html", std::nullopt, "http://app"},
      {"https://example.com:8443/x", std::nullopt, "https://example.com:8443"},
      {"about:blank", std::nullopt, "null"},
      {"data:text/html,x", std::nullopt, "null"},
      {"countdeck:/index.html", std::nullopt, "null"},
      {"not an address", std::nullopt, "null"},
      {"", std::nullopt, "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PagePathOf(c.uri), c.page_path) << c.uri;
    EXPECT_EQ(IsPageOrigin(c.uri), c.page_path.has_value()) << c.uri;
    EXPECT_EQ(OriginOf(c.uri), c.origin) << c.uri;
  }
}

}  // namespace
}  // namespace countdeck
