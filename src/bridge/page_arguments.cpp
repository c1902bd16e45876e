// Argument checks of the page commands.
#include "bridge/page_arguments.h"

#include <cmath>
#include <functional>

#include "support/result.h"

namespace countdeck::bridge {

namespace {

// Reads an argument of a page command as one exact type, or answers an error naming the command,
// the argument and what was wanted. The public readers go through Read, and Problem words its
// failures, telling a missing argument from one of another type. NumberArgument adds the finite
// check, and NumberArgumentWithin puts the range on top of that.
std::string Problem(std::string_view command, std::string_view name, std::string_view wanted,
                    const JsValue* found) {
  return InvalidArgument(command, name, wanted) +
         (found == nullptr ? ", found nothing" : ", found " + JsTypeName(*found));
}

// The result refers into `args`, so it must not outlive them. T has to be one of JsValue's
// alternatives, and nothing is converted: the string "5" is not a number.
template <typename T>
Result<std::reference_wrapper<const T>> Read(const PageArgs& args, std::string_view name,
                                             std::string_view command, std::string_view wanted) {
  const auto it = args.find(name);
  const JsValue* found = it == args.end() ? nullptr : &it->second;
  if (found != nullptr) {
    if (const T* value = std::get_if<T>(found))
      return std::cref(*value);
  }
  return std::unexpected(Problem(command, name, wanted, found));
}

}  // namespace

std::string InvalidArgument(std::string_view command, std::string_view name,
                            std::string_view wanted) {
  return "invalid args `" + std::string(name) + "` for command `" + std::string(command) +
         "`: expected " + std::string(wanted);
}

Result<double> NumberArgument(const PageArgs& args, std::string_view name,
                              std::string_view command) {
  const auto number = Read<double>(args, name, command, "a finite number");
  if (!number)
    return std::unexpected(number.error());
  // NaN and the infinities are doubles too, so they pass Read and are stopped here.
  if (!std::isfinite(number->get()))
    return std::unexpected(InvalidArgument(command, name, "a finite number"));
  return number->get();
}

Result<double> NumberArgumentWithin(const PageArgs& args, std::string_view name,
                                    std::string_view command, double lowest, double highest,
                                    std::string_view wanted) {
  const auto number = NumberArgument(args, name, command);
  // An earlier error goes through unchanged, and both bounds are themselves allowed. NaN can't
  // reach the comparison.
  if (!number || (*number >= lowest && *number <= highest))
    return number;
  return std::unexpected(InvalidArgument(command, name, wanted) + ", found " + NumberText(*number));
}

Result<bool> BooleanArgument(const PageArgs& args, std::string_view name,
                             std::string_view command) {
  const auto flag = Read<bool>(args, name, command, "a boolean");
  if (!flag)
    return std::unexpected(flag.error());
  return flag->get();
}

Result<std::string_view> StringArgument(const PageArgs& args, std::string_view name,
                                        std::string_view command) {
  const auto text = Read<std::string>(args, name, command, "a string");
  if (!text)
    return std::unexpected(text.error());
  // The view shares the argument's own characters.
  return std::string_view(text->get());
}

}  // namespace countdeck::bridge
