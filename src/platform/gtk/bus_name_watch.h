// One watch of a well-known name's owner on a bus, ended when this goes: its callbacks never
// outlive the object they call back into.
#pragma once

#include <gio/gio.h>

#include <utility>

namespace countdeck::platform::gtk {

class BusNameWatch {
 public:
  BusNameWatch() = default;
  // `appeared` runs when the name has an owner (also for the one it has when the watch starts),
  // `vanished` when it has none.
  BusNameWatch(GDBusConnection* bus, const char* name, GBusNameAppearedCallback appeared,
               GBusNameVanishedCallback vanished, gpointer data)
      : id_(g_bus_watch_name_on_connection(bus, name, G_BUS_NAME_WATCHER_FLAGS_NONE, appeared,
                                           vanished, data, nullptr)) {}
  ~BusNameWatch() { End(); }
  BusNameWatch(BusNameWatch&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  BusNameWatch& operator=(BusNameWatch&& other) noexcept {
    if (this != &other) {
      End();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }

  void End() {
    if (id_ != 0)
      g_bus_unwatch_name(std::exchange(id_, 0));
  }

 private:
  guint id_ = 0;
};

}  // namespace countdeck::platform::gtk
