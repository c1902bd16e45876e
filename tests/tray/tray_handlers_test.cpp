// The tray icon's pointer events and menu items, against a fake window.
#include "tray/tray_handlers.h"

#include <gtest/gtest.h>

#include <optional>

#include "fakes/window.h"

namespace countdeck::tray {
namespace {

using platform::ButtonState;
using platform::MouseButton;
using platform::PhysicalPosition;
using platform::PhysicalSize;
using platform::TrayEvent;
using testing::FakeWindow;
using testing::kFullHd;
using Calls = std::vector<std::string>;

// Sends tray events and menu ids to the handlers and compares the fake window's recorded calls
// with an exact list, so an extra, missing or reordered call fails. The fixture owns the window,
// the stored icon rectangle and the exit status, and each context it builds points at those same
// members. A rectangle stored by a click is therefore still there when a later menu event in the
// same test positions the window.
constexpr platform::TrayRect kBottomRightIcon{PhysicalPosition{1700, 1045}, PhysicalSize{24, 24}};
constexpr platform::TrayRect kTopIcon{PhysicalPosition{1700, 5}, PhysicalSize{24, 24}};

TrayEvent Click(MouseButton button, ButtonState state, platform::TrayRect rect) {
  return {TrayEvent::Kind::kClick, button, state, rect};
}

class TrayHandlers : public ::testing::Test {
 protected:
  TrayHandlers() { window_.current_monitor = kFullHd; }

  TrayContext Context() {
    // The pointer and both lambdas refer to this fixture, so a context must not outlive the test
    // that made it.
    return {&state_, [this] { return &window_; }, [this](int status) { exit_status_ = status; }};
  }

  FakeWindow window_;
  TrayRectState state_;
  // Empty until an exit is requested, which tells "no request" apart from a request with status 0.
  std::optional<int> exit_status_;
};

TEST_F(TrayHandlers, LeftClickHidesVisibleWindow) {
  window_.visible = true;
  handle_tray_event(Context(), Click(MouseButton::kLeft, ButtonState::kUp, kBottomRightIcon));
  EXPECT_EQ(window_.calls, (Calls{"hide"}));
}

TEST_F(TrayHandlers, LeftClickShowsHiddenWindowNextToIcon) {
  // A failed visibility query must act like a hidden window: the click shows it. The expected x,
  // 1552, is 160 left of the icon's centre (1700 + 12), and y, 875, is 170 above its top edge at
  // 1045.
  for (const auto& visible : {Result<bool>(false), Result<bool>(std::unexpected("query failed"))}) {
    window_.calls.clear();
    window_.visible = visible;
    handle_tray_event(Context(), Click(MouseButton::kLeft, ButtonState::kUp, kBottomRightIcon));
    EXPECT_EQ(window_.calls, (Calls{"position 1552,875", "show", "focus"}));
  }
}

TEST_F(TrayHandlers, LeftDoubleClickShowsEvenWhenVisible) {
  window_.visible = true;
  handle_tray_event(
      Context(), {TrayEvent::Kind::kDoubleClick, MouseButton::kLeft, ButtonState::kUp, kTopIcon});
  // With the icon at the top of the screen the window goes below it: the icon ends at 5 + 24 = 29,
  // and 39 leaves a gap of 10.
  EXPECT_EQ(window_.calls, (Calls{"position 1552,39", "show", "focus"}));
}

TEST_F(TrayHandlers, OtherClicksOnlyRecordTheRectangle) {
  for (const auto& event : {Click(MouseButton::kRight, ButtonState::kUp, kBottomRightIcon),
                            Click(MouseButton::kMiddle, ButtonState::kDown, kBottomRightIcon),
                            Click(MouseButton::kLeft, ButtonState::kDown, kBottomRightIcon)}) {
    // A new state for each event, so a rectangle stored by an earlier round cannot satisfy the
    // checks below.
    TrayRectState fresh;
    TrayContext context = Context();
    context.rect_state = &fresh;
    handle_tray_event(context, event);
    EXPECT_TRUE(window_.calls.empty());
    ASSERT_TRUE(fresh.Load().has_value());
    EXPECT_EQ(std::get<PhysicalPosition>(fresh.Load()->position).x, 1700);
  }
}

TEST_F(TrayHandlers, HoverEventsChangeNothing) {
  for (auto kind : {TrayEvent::Kind::kEnter, TrayEvent::Kind::kMove, TrayEvent::Kind::kLeave}) {
    handle_tray_event(Context(), {kind, MouseButton::kLeft, ButtonState::kUp, kBottomRightIcon});
  }
  EXPECT_TRUE(window_.calls.empty());
  // The events did carry a rectangle, so an empty state shows that hovering does not store it.
  EXPECT_FALSE(state_.Load().has_value());
}

TEST_F(TrayHandlers, ShowBeforeAnyClickGoesToCorner) {
  handle_menu_event(Context(), "show");
  EXPECT_EQ(window_.calls, (Calls{"position 1580,860", "show", "focus"}));
}

TEST_F(TrayHandlers, ShowAfterRightClickGoesNextToIcon) {
  handle_tray_event(Context(), Click(MouseButton::kRight, ButtonState::kDown, kBottomRightIcon));
  handle_menu_event(Context(), "show");
  // Position, show and focus only: no restore, resize or always-on-top request.
  EXPECT_EQ(window_.calls, (Calls{"position 1552,875", "show", "focus"}));
}

TEST_F(TrayHandlers, ShowWithoutRegisteredStateGoesToCorner) {
  handle_tray_event(Context(), Click(MouseButton::kRight, ButtonState::kDown, kBottomRightIcon));
  TrayContext context = Context();
  // The fixture's state holds a rectangle by now, but the context no longer points to it, so the
  // corner position is expected again.
  context.rect_state = nullptr;
  handle_menu_event(context, "show");
  EXPECT_EQ(window_.calls, (Calls{"position 1580,860", "show", "focus"}));
}

TEST_F(TrayHandlers, QuitRequestsExitZeroAndUnknownIdsDoNothing) {
  // The unknown id has to go first, because the status stays set once "quit" has been handled.
  handle_menu_event(Context(), "settings");
  EXPECT_FALSE(exit_status_.has_value());
  handle_menu_event(Context(), "quit");
  EXPECT_EQ(exit_status_, 0);
  EXPECT_TRUE(window_.calls.empty());
}

TEST_F(TrayHandlers, MissingWindowIsLeftAlone) {
  TrayContext context = Context();
  context.unit_window = [] { return nullptr; };
  handle_tray_event(context, Click(MouseButton::kLeft, ButtonState::kUp, kBottomRightIcon));
  handle_menu_event(context, "show");
  EXPECT_TRUE(window_.calls.empty());
  // The click stores its rectangle even when there is no window to act on.
  EXPECT_TRUE(state_.Load().has_value());
}

TEST(TrayMenuItems, ShowThenQuit) {
  const auto menu = TrayMenu();
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[0].id, "show");
  EXPECT_EQ(menu[0].label, "Open Compact Unit");
  EXPECT_EQ(menu[1].id, "quit");
  EXPECT_EQ(menu[1].label, "Exit");
}

}  // namespace
}  // namespace countdeck::tray
