// Tray and menu handlers: record where the icon was clicked, toggle or place the window.
#include "tray/tray_handlers.h"

#include "tray/placement.h"

namespace countdeck::tray {

using platform::TrayEvent;

// Turns tray clicks and menu choices into calls on the window that unit_window gives at that
// moment. Clicks leave the icon's rectangle in the shared rect_state, and the menu's show item
// reads it later to place the window by the icon. Without a window nothing is shown or hidden,
// while the quit item still works.
std::vector<platform::MenuItem> TrayMenu() {
  return {{std::string(kMenuShow), "Open Compact Unit"}, {std::string(kMenuQuit), "Exit"}};
}

void handle_tray_event(const TrayContext& context, const TrayEvent& event) {
  const bool is_click = event.kind == TrayEvent::Kind::kClick;
  const bool is_double_click = event.kind == TrayEvent::Kind::kDoubleClick;
  if (!is_click && !is_double_click)
    return;
  // Stored before the button is checked, so a right or middle click also records where the icon
  // is.
  if (context.rect_state != nullptr)
    context.rect_state->Store(event.rect);
  if (event.button != platform::MouseButton::kLeft)
    return;

  // Acting on the release alone makes one press and release toggle once.
  if (is_click && event.state == platform::ButtonState::kUp) {
    platform::Window* window = context.unit_window();
    if (window == nullptr)
      return;
    // A failed visibility query counts as hidden.
    if (const auto visible = window->IsVisible(); visible && *visible) {
      (void)window->Hide();
      return;
    }
    show_near_tray(*window, event.rect.position, event.rect.size);
  } else if (is_double_click) {
    // A double click places and shows the window even when it is already visible.
    platform::Window* window = context.unit_window();
    if (window == nullptr)
      return;
    show_near_tray(*window, event.rect.position, event.rect.size);
  }
}

void handle_menu_event(const TrayContext& context, std::string_view id) {
  if (id == kMenuQuit) {
    context.request_exit(0);
  } else if (id == kMenuShow) {
    platform::Window* window = context.unit_window();
    if (window == nullptr)
      return;
    const auto rect = context.rect_state != nullptr ? context.rect_state->Load() : std::nullopt;
    if (rect) {
      show_near_tray(*window, rect->position, rect->size);
    } else {
      show_at_corner(*window);
    }
  }
}

}  // namespace countdeck::tray
