// One D-Bus signal subscription, ended when this goes: its callback never outlives the object it
// calls back into.
#pragma once

#include <gio/gio.h>

#include <utility>

#include "platform/gtk/gobject_ptr.h"

namespace countdeck::platform::gtk {

class BusSubscription {
 public:
  BusSubscription() = default;
  // A null `sender`, `interface`, `member` or `path` matches any.
  BusSubscription(GDBusConnection* bus, const char* sender, const char* interface,
                  const char* member, const char* path, GDBusSignalCallback callback, gpointer data)
      : bus_(AddRef(bus)),
        id_(g_dbus_connection_signal_subscribe(bus, sender, interface, member, path, nullptr,
                                               G_DBUS_SIGNAL_FLAGS_NONE, callback, data, nullptr)) {
  }
  ~BusSubscription() { End(); }
  BusSubscription(BusSubscription&& other) noexcept
      : bus_(std::move(other.bus_)), id_(std::exchange(other.id_, 0)) {}
  BusSubscription& operator=(BusSubscription&& other) noexcept {
    if (this != &other) {
      End();
      bus_ = std::move(other.bus_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }

  void End() {
    if (id_ != 0)
      g_dbus_connection_signal_unsubscribe(bus_.get(), std::exchange(id_, 0));
    bus_.reset();
  }

 private:
  GObjectPtr<GDBusConnection> bus_;
  guint id_ = 0;
};

}  // namespace countdeck::platform::gtk
