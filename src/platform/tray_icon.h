// Pointer events on the tray icon and the icon's menu, as the host's tray handlers see them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/geometry.h"

namespace countdeck::platform {

enum class MouseButton { kLeft, kRight, kMiddle };
enum class ButtonState { kDown, kUp };

struct TrayEvent {
  enum class Kind { kClick, kDoubleClick, kEnter, kMove, kLeave };
  Kind kind = Kind::kClick;
  MouseButton button = MouseButton::kLeft;
  ButtonState state = ButtonState::kUp;
  TrayRect rect;
};

struct MenuItem {
  std::string id;
  std::string label;
};

struct TrayHandlers {
  std::function<void(std::string_view item_id)> on_menu;
  std::function<void(const TrayEvent&)> on_event;
  // The tray host's token for the window its click or menu item shows, given just before the
  // event and taken back (empty) after it: it carries the click's time, by which the window
  // manager tells a shown window the person asked for from one that steals the focus.
  std::function<void(std::string token)> on_activation_token;
};

// The icon lives as long as this object.
class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  // Whether a tray host shows the icon now; without one a hidden window could not come back.
  virtual bool IsHosted() const = 0;
};

}  // namespace countdeck::platform
