// What the tray icon's pointer events and menu items do to the window.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/tray_icon.h"
#include "platform/window.h"
#include "tray/tray_rect_state.h"

namespace countdeck::tray {

inline constexpr std::string_view kMenuShow = "show";
inline constexpr std::string_view kMenuQuit = "quit";

// The menu, top to bottom.
std::vector<platform::MenuItem> TrayMenu();

struct TrayContext {
  TrayRectState* rect_state = nullptr;  // null when the state is not registered
  // The window the tray shows and hides; null while there is none.
  std::function<platform::Window*()> unit_window;
  std::function<void(int status)> request_exit;
};

void handle_tray_event(const TrayContext& context, const platform::TrayEvent& event);
void handle_menu_event(const TrayContext& context, std::string_view id);

}  // namespace countdeck::tray
