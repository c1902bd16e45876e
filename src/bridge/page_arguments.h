// Typed reads of a page command's arguments; a wrong or missing one is an error naming it.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "bridge/page_values.h"

namespace countdeck::bridge {

// "invalid args `name` for command `command`: expected <wanted>", the one text of a bad argument.
std::string InvalidArgument(std::string_view command, std::string_view name,
                            std::string_view wanted);

// A finite number.
std::expected<double, std::string> NumberArgument(const platform::PageArgs& args,
                                                  std::string_view name, std::string_view command);
// A finite number from `lowest` to `highest`; `wanted` says which in words for the error text.
std::expected<double, std::string> NumberArgumentWithin(const platform::PageArgs& args,
                                                        std::string_view name,
                                                        std::string_view command, double lowest,
                                                        double highest, std::string_view wanted);
std::expected<bool, std::string> BooleanArgument(const platform::PageArgs& args,
                                                 std::string_view name, std::string_view command);
std::expected<std::string, std::string> StringArgument(const platform::PageArgs& args,
                                                       std::string_view name,
                                                       std::string_view command);

}  // namespace countdeck::bridge
