// The icon's rectangle from the clicked point: a panel's strip along the top or bottom edge, else
// the point.
#include "platform/gtk/icon_rect.h"

#include <gtest/gtest.h>

#include <variant>

namespace countdeck::platform::gtk {
namespace {

using platform::PhysicalPosition;
using platform::PhysicalSize;
using platform::ScreenArea;

constexpr ScreenArea kMonitor{0, 0, 1920, 1080};

struct IconRectCase {
  // Also becomes the end of the test's name, so it has to be unique and free of spaces and
  // punctuation.
  const char* name;
  ScreenArea monitor;
  ScreenArea work_area;
  PhysicalPosition point;
  PhysicalPosition position;
  PhysicalSize size;
  // Without this, GoogleTest would print the parameter as raw bytes.
  friend void PrintTo(const IconRectCase& c, std::ostream* os) { *os << c.name; }
};

class IconRect : public ::testing::TestWithParam<IconRectCase> {};

TEST_P(IconRect, SpansThePanelOrIsThePoint) {
  const auto& c = GetParam();
  const platform::TrayRect rect = IconRectAt(c.point, c.monitor, c.work_area);
  // std::get throws if the rectangle holds the other alternative, so this also checks that both
  // parts are in physical pixels.
  const auto position = std::get<PhysicalPosition>(rect.position);
  const auto size = std::get<PhysicalSize>(rect.size);
  EXPECT_EQ((std::pair{position.x, position.y}), (std::pair{c.position.x, c.position.y}));
  EXPECT_EQ((std::pair{size.width, size.height}), (std::pair{c.size.width, c.size.height}));
}

// A strip keeps the point's x, has no width and fills the gap between work area and monitor edge.
// BottomPanel: the work area ends at 1047 and the point's y is 1063, so the strip starts at 1047
// and is 1080 - 1047 = 33 high. TopPanel: the work area starts at 32, giving 0 to 32. In the
// corner case y 1060 is below 1040, but x 1890 is also past 1872, so the point stays. The second
// monitor starts at x 1920, which shows that positions are not relative to the monitor.
INSTANTIATE_TEST_SUITE_P(
    Cases, IconRect,
    ::testing::Values(
        IconRectCase{
            "BottomPanel", kMonitor, {0, 0, 1920, 1047}, {1909, 1063}, {1909, 1047}, {0, 33}},
        IconRectCase{"TopPanel", kMonitor, {0, 32, 1920, 1048}, {1909, 16}, {1909, 0}, {0, 32}},
        IconRectCase{
            "PointOnTheWorkArea", kMonitor, {0, 32, 1920, 1048}, {900, 500}, {900, 500}, {0, 0}},
        IconRectCase{"NoPanel", kMonitor, kMonitor, {1700, 1045}, {1700, 1045}, {0, 0}},
        IconRectCase{"SidePanelKeepsThePoint",
                     kMonitor,
                     {0, 0, 1872, 1080},
                     {1890, 1000},
                     {1890, 1000},
                     {0, 0}},
        IconRectCase{"CornerOfSideAndBottomPanelsKeepsThePoint",
                     kMonitor,
                     {0, 0, 1872, 1040},
                     {1890, 1060},
                     {1890, 1060},
                     {0, 0}},
        IconRectCase{
            "PointOffTheMonitor", kMonitor, {0, 0, 1920, 1047}, {2500, 1063}, {2500, 1063}, {0, 0}},
        IconRectCase{"SecondMonitorBottomPanel",
                     {1920, 0, 1920, 1080},
                     {1920, 0, 1920, 1040},
                     {3000, 1060},
                     {3000, 1040},
                     {0, 40}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace countdeck::platform::gtk
