// logind's names on the system bus.
#pragma once

namespace countdeck::platform::gtk::logind {

// Service names.
inline constexpr char kService[] = "org.freedesktop.login1";
// Object paths.
inline constexpr char kManagerPath[] = "/org/freedesktop/login1";
// Interfaces.
inline constexpr char kManagerInterface[] = "org.freedesktop.login1.Manager";
// Methods.
inline constexpr char kInhibit[] = "Inhibit";

}  // namespace countdeck::platform::gtk::logind
