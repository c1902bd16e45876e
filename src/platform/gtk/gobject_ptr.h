// Owning pointers for GObjects: adopt a new reference, or add one; ownership shows at the call.
#pragma once

#include <glib-object.h>

#include <memory>

namespace countdeck::platform::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller already owns (a `_new` result).
template <typename T>
GObjectPtr<T> AdoptRef(T* object) {
  return GObjectPtr<T>(object);
}

// Adds a reference of its own.
template <typename T>
GObjectPtr<T> AddRef(T* object) {
  return GObjectPtr<T>(object != nullptr ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

}  // namespace countdeck::platform::gtk
