// Typed reads of a page command's arguments; a wrong or missing one is an error naming it.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "bridge/page_values.h"
#include "support/result.h"

namespace countdeck::bridge {

// "invalid args `name` for command `command`: expected <wanted>", the one text of a bad argument.
std::string InvalidArgument(std::string_view command, std::string_view name,
                            std::string_view wanted);

// A finite number.
Result<double> NumberArgument(const PageArgs& args, std::string_view name,
                              std::string_view command);
// A finite number from `lowest` to `highest`; `wanted` says which in words for the error text.
Result<double> NumberArgumentWithin(const PageArgs& args, std::string_view name,
                                    std::string_view command, double lowest, double highest,
                                    std::string_view wanted);
Result<bool> BooleanArgument(const PageArgs& args, std::string_view name, std::string_view command);
// A view of the argument itself, valid while the arguments are: a sound's data URL runs to tens
// of megabytes and is never copied.
Result<std::string_view> StringArgument(const PageArgs& args, std::string_view name,
                                        std::string_view command);

}  // namespace countdeck::bridge
