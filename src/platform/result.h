// The result of a platform call that can fail with a text.
#pragma once

#include <expected>
#include <string>

namespace countdeck::platform {

using Status = std::expected<void, std::string>;

template <typename T>
using Result = std::expected<T, std::string>;

}  // namespace countdeck::platform
