// Placement of the compact unit next to the tray icon and at the monitor's corner.
#include "tray/placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fakes/window.h"

namespace countdeck::tray {
namespace {

using platform::LogicalPosition;
using platform::LogicalSize;
using platform::Monitor;
using platform::PhysicalPosition;
using platform::PhysicalSize;
using testing::FakeWindow;
using testing::kFullHd;
using testing::kScaled;
using Calls = std::vector<std::string>;

// Checks where the compact unit lands by running the placement functions on a recording window and
// comparing its full list of calls. Tables of cases feed the parameterized tests: one for a known
// icon rectangle, one for the monitor's corner and one for a work area narrowed by panels. Single
// tests cover a missing monitor and failing window calls. The expected positions are physical
// pixels and follow from a unit of 320 x 160 logical pixels, multiplied by the monitor's scale.
struct NearTrayCase {
  const char* name;
  Monitor monitor;
  // Position and size each come as physical pixels or as logical units; logical ones are
  // multiplied by the monitor's scale before use.
  platform::Position position;
  platform::Size size;
  const char* expected_position;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
  // raw bytes of the struct.
  friend void PrintTo(const NearTrayCase& c, std::ostream* os) { *os << c.name; }
};

class ShowNearTray : public ::testing::TestWithParam<NearTrayCase> {};

TEST_P(ShowNearTray, PlacesThenShowsAndFocuses) {
  const auto& c = GetParam();
  FakeWindow window;
  window.current_monitor = c.monitor;
  show_near_tray(window, c.position, c.size);
  // Comparing the whole list also fixes the order, with the move before the show, and rules out
  // extra calls.
  EXPECT_EQ(window.calls, (Calls{c.expected_position, "show", "focus"}));
}

// The unit is centred on the icon, then kept within the monitor: 1700 + 12 - 160 = 1552, while an
// icon at 1890 would give 1742 and is held to 1920 - 320 = 1600. It sits 10 pixels above an icon
// whose top is past the monitor's middle (1045 - 160 - 10 = 875), otherwise 10 below it (5 + 24 +
// 10 = 39). At scale 1.5 the unit is 480 x 240 but the gap stays 10: 1590 - 240 - 10 = 1340.
// Logical 1000.5 becomes 1500.75 and rounds to 1501, so x is 1501 + 12 - 240 = 1273.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowNearTray,
    ::testing::Values(
        NearTrayCase{"AboveIconInLowerHalf", kFullHd, PhysicalPosition{1700, 1045},
                     PhysicalSize{24, 24}, "position 1552,875"},
        NearTrayCase{"KeptInsideRightEdge", kFullHd, PhysicalPosition{1890, 1045},
                     PhysicalSize{24, 24}, "position 1600,875"},
        NearTrayCase{"BelowIconInUpperHalf", kFullHd, PhysicalPosition{1700, 5},
                     PhysicalSize{24, 24}, "position 1552,39"},
        NearTrayCase{"KeptInsideLeftEdge", kFullHd, PhysicalPosition{10, 1045},
                     PhysicalSize{24, 24}, "position 0,875"},
        NearTrayCase{"IconAtExactMiddleGoesBelow", kFullHd, PhysicalPosition{900, 540},
                     PhysicalSize{24, 24}, "position 752,574"},
        NearTrayCase{"ScaledMonitorScalesWindowNotGap", kScaled, PhysicalPosition{2800, 1590},
                     PhysicalSize{36, 36}, "position 2400,1340"},
        NearTrayCase{"LogicalRectIsScaledAndRounded", kScaled, LogicalPosition{1000.5, 600},
                     LogicalSize{16, 16}, "position 1273,650"},
        NearTrayCase{"NaNLogicalPositionCountsAsZero", kFullHd,
                     LogicalPosition{std::nan(""), std::nan("")}, LogicalSize{0, 0},
                     "position 0,10"},
        NearTrayCase{"LeftEdgeWinsWhenWindowWiderThanMonitor", Monitor{0, 0, 200, 1080, 1.0},
                     PhysicalPosition{100, 1000}, PhysicalSize{0, 0}, "position 0,830"},
        NearTrayCase{"SecondMonitorKeepsItsOwnEdges", Monitor{1920, 0, 1920, 1080, 1.0},
                     PhysicalPosition{3830, 1050}, PhysicalSize{20, 20}, "position 3520,880"},
        NearTrayCase{"FarEdgeSaturatesInsteadOfWrapping",
                     Monitor{std::numeric_limits<std::int32_t>::max() - 1000, 0, 4000, 1080, 1.0},
                     PhysicalPosition{std::numeric_limits<std::int32_t>::max() - 10, 5},
                     PhysicalSize{24, 24}, "position 2147483327,39"}),
    [](const auto& info) { return info.param.name; });

TEST(ShowNearTrayMonitor, FallsBackToPrimaryWhenCurrentFailsOrIsNone) {
  // A failed query and a successful one that finds no monitor must both lead to the primary
  // monitor.
  for (const auto& current : {Result<std::optional<Monitor>>(std::unexpected("no")),
                              Result<std::optional<Monitor>>(std::nullopt)}) {
    FakeWindow window;
    window.current_monitor = current;
    window.primary_monitor = kFullHd;
    show_near_tray(window, PhysicalPosition{1700, 1045}, PhysicalSize{24, 24});
    EXPECT_EQ(window.calls, (Calls{"position 1552,875", "show", "focus"}));
  }
}

TEST(ShowNearTrayMonitor, WithoutAnyMonitorShowsInPlace) {
  FakeWindow window;
  // The current monitor stays unset and the primary query fails, so there are no edges to place
  // against: the unit is shown without a move.
  window.primary_monitor = std::unexpected("no display");
  show_near_tray(window, PhysicalPosition{1700, 1045}, PhysicalSize{24, 24});
  EXPECT_EQ(window.calls, (Calls{"show", "focus"}));
}

TEST(ShowNearTrayMonitor, WindowFailuresDoNotStopLaterSteps) {
  FakeWindow window;
  window.current_monitor = kFullHd;
  // Each call is recorded and then fails, so the full list shows that a failed move does not keep
  // the unit from being shown and focused.
  window.fail_everything = true;
  show_near_tray(window, PhysicalPosition{1700, 1045}, PhysicalSize{24, 24});
  EXPECT_EQ(window.calls, (Calls{"position 1552,875", "show", "focus"}));
}

struct CornerCase {
  const char* name;
  Monitor monitor;
  const char* expected_position;
  friend void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }
};

class ShowAtCorner : public ::testing::TestWithParam<CornerCase> {};

TEST_P(ShowAtCorner, PlacesThenShowsAndFocuses) {
  const auto& c = GetParam();
  FakeWindow window;
  window.current_monitor = c.monitor;
  show_at_corner(window);
  EXPECT_EQ(window.calls, (Calls{c.expected_position, "show", "focus"}));
}

// The corner lies 340 logical pixels left of the right edge and 220 above the bottom: the unit's
// 320 x 160 plus margins of 20 and 60. Here the margins scale too: 2880 - 340 * 1.5 = 2370. The
// result is truncated only after the monitor's position is added: -1366 + 1366 - 452.2 would be
// -452.2, giving -452 where rounding down would give -453.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowAtCorner,
    ::testing::Values(CornerCase{"FullHdAtScaleOne", kFullHd, "position 1580,860"},
                      CornerCase{"ScaledMonitor", kScaled, "position 2370,1290"},
                      CornerCase{"IncludesMonitorPosition", Monitor{1920, -200, 1920, 1080, 1.0},
                                 "position 3500,660"},
                      CornerCase{"FractionsTruncate", Monitor{0, 0, 1366, 768, 1.33},
                                 "position 913,475"},
                      CornerCase{"NegativeFractionsTruncateTowardZero",
                                 Monitor{-1366, -768, 1366, 768, 1.33}, "position -452,-292"}),
    [](const auto& info) { return info.param.name; });

TEST(ShowAtCornerMonitor, WithoutAnyMonitorShowsInPlace) {
  FakeWindow window;
  show_at_corner(window);
  EXPECT_EQ(window.calls, (Calls{"show", "focus"}));
}

// The menu opened before the icon's place was ever learnt: the unit goes to the corner of the work
// area beside the panel that most likely holds the tray.
struct PanelCornerCase {
  const char* name;
  Monitor monitor;
  // The monitor's area less its panels, in the same physical coordinates, so a panel's thickness
  // is the difference between matching edges.
  platform::ScreenArea work_area;
  const char* expected_position;
  friend void PrintTo(const PanelCornerCase& c, std::ostream* os) { *os << c.name; }
};

class ShowAtPanelCorner : public ::testing::TestWithParam<PanelCornerCase> {};

TEST_P(ShowAtPanelCorner, GoesBesideThePanel) {
  const auto& c = GetParam();
  FakeWindow window;
  window.current_monitor = c.monitor;
  window.work_area = c.work_area;
  show_at_corner(window);
  EXPECT_EQ(window.calls, (Calls{c.expected_position, "show", "focus"}));
}

// The thicker of the top and bottom panels decides the side: with 24 pixels above and 48 below,
// the unit goes to the bottom at 1032 - 160 - 10 = 862. Beside such a panel the vertical gap is
// 10, as in 32 + 10 = 42. With only a side panel, or none, the bottom margin of 60 remains: 1080 -
// 160 - 60 = 860. A left dock moves the unit to the left, at 48 + 20 = 68.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowAtPanelCorner,
    ::testing::Values(
        // A top bar of 32 pixels: below it at the right, as near the icon at (1777, 15) as the
        // unit can be without knowing it.
        PanelCornerCase{"TopBar", kFullHd, {0, 32, 1920, 1048}, "position 1580,42"},
        PanelCornerCase{"BottomPanel", kFullHd, {0, 0, 1920, 1040}, "position 1580,870"},
        PanelCornerCase{"TopAndThickerBottom", kFullHd, {0, 24, 1920, 1008}, "position 1580,862"},
        PanelCornerCase{"LeftDock", kFullHd, {48, 0, 1872, 1080}, "position 68,860"},
        PanelCornerCase{
            "RightPanelOnScaledMonitor", kScaled, {0, 0, 2820, 1620}, "position 2310,1290"},
        PanelCornerCase{"NoPanels", kFullHd, {0, 0, 1920, 1080}, "position 1580,860"},
        PanelCornerCase{"SecondMonitorTopBar",
                        Monitor{1920, -200, 1920, 1080, 1.0},
                        {1920, -170, 1920, 1050},
                        "position 3500,-160"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace countdeck::tray
