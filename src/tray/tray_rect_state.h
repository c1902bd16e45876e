// Where the tray icon was at its latest click, shared by the tray and menu handlers.
#pragma once

#include <mutex>
#include <optional>

#include "platform/geometry.h"

namespace countdeck::tray {

class TrayRectState {
 public:
  void Store(const platform::TrayRect& rect) {
    std::lock_guard lock(mutex_);
    rect_ = rect;
  }
  std::optional<platform::TrayRect> Load() const {
    std::lock_guard lock(mutex_);
    return rect_;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<platform::TrayRect> rect_;
};

}  // namespace countdeck::tray
