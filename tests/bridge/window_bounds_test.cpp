// The page's sizes and positions on their way to the window: what passes, what is refused with
// the argument's name, and how a size is kept within the monitor.
#include "bridge/window_bounds.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "fakes/window.h"

namespace countdeck::bridge {
namespace {

using platform::Monitor;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(WindowBounds, CoordinatesAndLengthsAreRefusedOutsideTheirRange) {
  const struct {
    JsValue value;
    bool coordinate_ok;
    bool length_ok;
  } cases[] = {
      {0.0, true, false},
      {0.4, true, false},
      {1.0, true, true},
      {640.0, true, true},
      {-20.0, true, false},
      {1600.5, true, true},
      {32767.0, true, true},
      {-32767.0, true, false},
      {32767.5, false, false},
      {-32768.0, false, false},
      {3e9, false, false},
      {1e10, false, false},
      {-1e10, false, false},
      {kInfinity, false, false},
      {-kInfinity, false, false},
      {std::numeric_limits<double>::quiet_NaN(), false, false},
      {std::string("640"), false, false},
  };
  for (const auto& c : cases) {
    const PageArgs args{{"width", c.value}};
    const auto coordinate = CoordinateArgument(args, "width", "window.set_position");
    const auto length = LengthArgument(args, "width", "window.set_size");
    const std::string shown =
        JsTypeName(c.value) == "number" ? std::to_string(std::get<double>(c.value)) : "a string";
    EXPECT_EQ(coordinate.has_value(), c.coordinate_ok) << shown;
    EXPECT_EQ(length.has_value(), c.length_ok) << shown;
    if (coordinate) {
      EXPECT_EQ(*coordinate, std::get<double>(c.value));
    } else {
      EXPECT_TRUE(coordinate.error().starts_with(
          "invalid args `width` for command `window.set_position`: expected "))
          << coordinate.error();
    }
    if (!length) {
      EXPECT_TRUE(length.error().starts_with(
          "invalid args `width` for command `window.set_size`: expected "))
          << length.error();
    }
  }
}

TEST(WindowBounds, RefusalsSayWhatWasExpectedAndFound) {
  EXPECT_EQ(LengthArgument({{"height", 1e10}}, "height", "window.set_size").error(),
            "invalid args `height` for command `window.set_size`: expected a number of logical "
            "pixels from 1 to 32767, found 1e+10");
  EXPECT_EQ(CoordinateArgument({{"y", -40000.0}}, "y", "window.set_position").error(),
            "invalid args `y` for command `window.set_position`: expected a number of logical "
            "pixels from -32767 to 32767, found -40000");
}

TEST(WindowBounds, SizesStayWithinTheMonitor) {
  const Monitor small{0, 0, 1024, 600, 1.0};
  const struct {
    WindowSize asked;
    std::optional<Monitor> monitor;
    WindowSize given;
  } cases[] = {
      {{640, 780}, testing::kFullHd, {640, 780}},
      {{640, 780}, small, {640, 600}},
      {{5000, 5000}, testing::kFullHd, {1920, 1080}},
      // Physical pixels over the scale: 2880 x 1620 at 1.5 is 1920 x 1080 logical.
      {{3000, 160}, testing::kScaled, {1920, 160}},
      {{320, 160}, testing::kScaled, {320, 160}},
      // No monitor known (the window is not on screen): the bounded size as asked.
      {{5000, 5000}, std::nullopt, {5000, 5000}},
      // A monitor with no size or no usable scale tells nothing.
      {{640, 780}, Monitor{0, 0, 0, 0, 1.0}, {640, 780}},
      {{640, 780}, Monitor{0, 0, 1920, 1080, 0.0}, {640, 780}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithinMonitor(c.asked, c.monitor), c.given)
        << c.asked.width << " x " << c.asked.height;
  }
}

}  // namespace
}  // namespace countdeck::bridge
