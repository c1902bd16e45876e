/*
 * Drives a budget of three reloads in ten minutes with time points built by hand, so the tests run
 * without waiting. Each Spend answers whether that end may reload, and the answers depend on the
 * earlier calls to the same budget, so times are given in rising order. Spent then tells how many
 * reloads still count.
 */
#include "support/reload_budget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace countdeck {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

struct BudgetCase {
  std::string name;
  std::vector<ReloadBudget::Clock::duration> ends;  // since the first, in order
  std::vector<bool> reloaded;
};

TEST(ReloadBudget, SpendsAtMostTheLimitWithinTheWindow) {
  const minutes window{10};
  // In the second case the refusal at minute 3 is not recorded. At 10 min 1 s the reload from 0
  // has expired, which leaves those of minutes 1 and 2 and room for a third. At exactly 10 min the
  // one from 0 still counts, so the third case ends refused.
  const std::vector<BudgetCase> cases = {
      {"three quick ends reload, the fourth is given up",
       {seconds(0), seconds(1), seconds(2), seconds(3)},
       {true, true, true, false}},
      {"a refused end spends nothing: the next one after the first expires reloads",
       {seconds(0), minutes(1), minutes(2), minutes(3), minutes(10) + seconds(1)},
       {true, true, true, false, true}},
      {"one spent exactly a window ago still counts",
       {seconds(0), minutes(1), minutes(2), minutes(10)},
       {true, true, true, false}},
      {"ends spread wider than the window always reload",
       {seconds(0), minutes(6), minutes(12), minutes(18), minutes(24), minutes(30)},
       {true, true, true, true, true, true}},
  };
  for (const BudgetCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReloadBudget budget(3, window);
    const ReloadBudget::Clock::time_point start{};
    std::vector<bool> reloaded;
    for (const auto end : c.ends)
      reloaded.push_back(budget.Spend(start + end));
    EXPECT_EQ(reloaded, c.reloaded);
  }
}

TEST(ReloadBudget, CountsTheReloadsSpentWithinTheWindow) {
  ReloadBudget budget(3, minutes(10));
  const ReloadBudget::Clock::time_point start{};
  EXPECT_EQ(budget.Spent(), 0);
  budget.Spend(start);
  budget.Spend(start + minutes(5));
  EXPECT_EQ(budget.Spent(), 2);
  // By minute 12 the reload at 0 has expired, so those at 5 and 12 remain.
  budget.Spend(start + minutes(12));
  EXPECT_EQ(budget.Spent(), 2);
}

}  // namespace
}  // namespace countdeck
