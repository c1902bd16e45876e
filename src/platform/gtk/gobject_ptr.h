// Owning pointers for GObjects, owned signal connections and timeouts: ownership shows at the
// call, and a handler never outlives the object it calls back into.
#pragma once

#include <glib-object.h>

#include <chrono>
#include <memory>
#include <utility>

namespace countdeck::platform::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller already owns (a `_new` result). A floating reference (a new
// widget) is sunk first, so the pointer owns the object either way.
template <typename T>
GObjectPtr<T> AdoptRef(T* object) {
  if (object != nullptr && g_object_is_floating(object))
    g_object_ref_sink(object);
  return GObjectPtr<T>(object);
}

// Adds a reference of its own.
template <typename T>
GObjectPtr<T> AddRef(T* object) {
  return GObjectPtr<T>(object != nullptr ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

// One signal handler, disconnected when this goes. It holds the sender weakly: a sender that was
// disposed first has dropped its handlers already, and nothing is disconnected twice.
class SignalConnection {
 public:
  SignalConnection() { g_weak_ref_init(&sender_, nullptr); }
  SignalConnection(gpointer sender, const char* signal, GCallback handler, gpointer data)
      : id_(g_signal_connect(sender, signal, handler, data)) {
    g_weak_ref_init(&sender_, sender);
  }
  ~SignalConnection() {
    Disconnect();
    g_weak_ref_clear(&sender_);
  }
  SignalConnection(SignalConnection&& other) noexcept : SignalConnection() {
    *this = std::move(other);
  }
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      GObjectPtr<GObject> sender(static_cast<GObject*>(g_weak_ref_get(&other.sender_)));
      g_weak_ref_set(&sender_, sender.get());
      id_ = std::exchange(other.id_, 0);
      g_weak_ref_set(&other.sender_, nullptr);
    }
    return *this;
  }

  // Whether the handler is still connected to a living sender.
  bool connected() const {
    GObjectPtr<GObject> sender(static_cast<GObject*>(g_weak_ref_get(&sender_)));
    return sender && id_ != 0 && g_signal_handler_is_connected(sender.get(), id_);
  }

  void Disconnect() {
    GObjectPtr<GObject> sender(static_cast<GObject*>(g_weak_ref_get(&sender_)));
    if (sender && id_ != 0 && g_signal_handler_is_connected(sender.get(), id_))
      g_signal_handler_disconnect(sender.get(), id_);
    id_ = 0;
    g_weak_ref_set(&sender_, nullptr);
  }

 private:
  mutable GWeakRef sender_;
  gulong id_ = 0;
};

// One pending GLib timeout, removed when this goes: its callback never outlives what it calls.
class Timeout {
 public:
  Timeout() = default;
  Timeout(std::chrono::milliseconds delay, GSourceFunc callback, gpointer data)
      : id_(g_timeout_add(static_cast<guint>(delay.count()), callback, data)) {}
  ~Timeout() { Cancel(); }
  Timeout(Timeout&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  Timeout& operator=(Timeout&& other) noexcept {
    if (this != &other) {
      Cancel();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }

  void Cancel() {
    if (id_ != 0)
      g_source_remove(std::exchange(id_, 0));
  }
  // Called from the callback that returns G_SOURCE_REMOVE: GLib removes the source itself.
  void Fired() { id_ = 0; }
  bool Pending() const { return id_ != 0; }

 private:
  guint id_ = 0;
};

}  // namespace countdeck::platform::gtk
