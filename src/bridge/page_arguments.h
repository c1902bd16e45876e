// Typed reads of a page command's arguments; a wrong or missing one is an error naming it.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "bridge/page_values.h"

namespace countdeck::bridge {

// A finite number.
std::expected<double, std::string> NumberArgument(const platform::PageArgs& args,
                                                  std::string_view name, std::string_view command);
std::expected<bool, std::string> BooleanArgument(const platform::PageArgs& args,
                                                 std::string_view name, std::string_view command);
std::expected<std::string, std::string> StringArgument(const platform::PageArgs& args,
                                                       std::string_view name,
                                                       std::string_view command);

}  // namespace countdeck::bridge
