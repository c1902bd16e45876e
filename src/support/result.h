// What a call that can fail gives back: its value, or why it failed, in words a person can read.
#pragma once

#include <expected>
#include <string>

namespace countdeck {

using Status = std::expected<void, std::string>;

template <typename T>
using Result = std::expected<T, std::string>;

}  // namespace countdeck
