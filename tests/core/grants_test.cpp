// Access decisions of the command bridge: operation x window x webview x origin.
#include "config/grants.h"

#include <gtest/gtest.h>

#include "config/config.h"

namespace countdeck {
namespace {

constexpr std::string_view kRemote = "https://example.com";
// The page bridge names the operations; these stand for them.
constexpr std::string_view kGranted[] = {"window.set_size", "window.close", "window.hide"};

TEST(DecideAccess, TableOfCalls) {
  const GrantTable table = BuildGrantTable(kGranted);
  const struct {
    std::string_view operation;
    std::string_view window;
    std::string_view webview;
    std::string_view origin;
    bool allowed;
  } cases[] = {
      // Each granted operation, from main on the page origin.
      {"window.set_size", "main", "main", kPageOrigin, true},
      {"window.close", "main", "main", kPageOrigin, true},
      {"window.hide", "main", "main", kPageOrigin, true},
      // The window label decides; webviews are granted nothing by label.
      {"window.set_size", "main", "", kPageOrigin, true},
      {"window.set_size", "other", "main", kPageOrigin, false},
      {"window.set_size", "Main", "main", kPageOrigin, false},
      {"window.set_size", "main2", "main", kPageOrigin, false},
      // Any other origin is refused for every operation.
      {"window.set_size", "main", "main", kRemote, false},
      {"window.close", "main", "main", "http://app", false},
      {"window.close", "main", "main", "countdeck://app.evil", false},
      {"window.close", "main", "main", "countdeck://App", false},
      {"window.close", "main", "main", "", false},
      // Any operation not granted, of the family or not.
      {"window.center", "main", "main", kPageOrigin, false},
      {"window.frobnicate", "main", "main", kPageOrigin, false},
      {"", "main", "main", kPageOrigin, false},
      {"window.set_size ", "main", "main", kPageOrigin, false},
  };
  for (const auto& c : cases) {
    const AccessDecision d = DecideAccess(table, c.operation, c.window, c.webview, c.origin);
    EXPECT_EQ(d.allowed, c.allowed) << c.operation << " from " << c.window << " at " << c.origin;
    if (d.allowed) {
      EXPECT_TRUE(d.error.empty());
      EXPECT_TRUE(d.scopes.empty()) << "the window family carries no scope";
    } else {
      // A refusal has to begin with the operation's name. In the row with the empty operation any
      // error text passes this check.
      EXPECT_TRUE(d.error.starts_with(c.operation)) << d.error;
    }
  }
}

TEST(DecideAccess, RefusalsWinOverGrants) {
  // Not const, because the test adds a refusal by hand: BuildGrantTable is given only the granted
  // names.
  GrantTable table = BuildGrantTable(kGranted);
  // window.close now stands under both allowed and refused. The index operator creates the list
  // for an operation that has no refusals yet.
  table.refused["window.close"].push_back({GrantContext::kLocal, {}, {"main"}, {}});
  EXPECT_FALSE(DecideAccess(table, "window.close", "main", "main", kPageOrigin).allowed);
  // A refusal counts only for its own operation, so window.hide still passes.
  EXPECT_TRUE(DecideAccess(table, "window.hide", "main", "main", kPageOrigin).allowed);
}

TEST(DecideAccess, AllowedOperationsCarryTheirFamilyScopes) {
  GrantTable table = BuildGrantTable(kGranted);
  // This operation is not among kGranted, so it is granted here by hand.
  table.allowed["external_link.open"].push_back({GrantContext::kLocal, {}, {"main"}, {}});
  const AccessDecision d = DecideAccess(table, "external_link.open", "main", "main", kPageOrigin);
  ASSERT_TRUE(d.allowed);
  // Nothing in the entry added above names these patterns; they come with the operation's family.
  // The comparison also fixes their order.
  EXPECT_EQ(d.scopes, (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
}

TEST(ExternalLinkAllowed, OnlyMailPhoneAndWebAddresses) {
  const struct {
    std::string_view url;
    bool allowed;
  } cases[] = {
      {"mailto:ops@example.com", true},
      {"tel:+15550100", true},
      {"http://example.com/", true},
      {"https://example.com/a?b=c", true},
      {"https://", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"countdeck://app/index.html", false},
      {"ftp://example.com", false},
      {"data:text/html,x", false},
      {"http:/example.com", false},
      {" https://example.com", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExternalLinkAllowed(c.url), c.allowed) << c.url;
  }
}

// The pattern must cover the whole text, so "main" does not match "mains".
TEST(MatchesPattern, StarMatchesAnyRun) {
  EXPECT_TRUE(MatchesPattern("main", "main"));
  EXPECT_FALSE(MatchesPattern("main", "mains"));
  EXPECT_TRUE(MatchesPattern("*", ""));
  // The first star can take "-" and the second "-b-". Without the final "c", as in the next line,
  // no split of the text fits.
  EXPECT_TRUE(MatchesPattern("a*b*c", "a-b-b-c"));
  EXPECT_FALSE(MatchesPattern("a*b*c", "a-b-b-"));
  // A star runs across dots too: here it takes "x.y", so such a pattern covers names more than one
  // level deep.
  EXPECT_TRUE(MatchesPattern("*.example.com", "x.y.example.com"));
}

}  // namespace
}  // namespace countdeck
