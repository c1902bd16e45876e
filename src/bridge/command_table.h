// The program's own page commands, by name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "bridge/page_values.h"

namespace countdeck::bridge {

using CommandHandler = std::function<platform::Reply(const platform::PageArgs& args)>;

class CommandTable {
 public:
  void Add(std::string name, CommandHandler handler) {
    handlers_.insert_or_assign(std::move(name), std::move(handler));
  }
  const CommandHandler* Find(std::string_view name) const {
    const auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, CommandHandler, std::less<>> handlers_;
};

// `execute_action` { action }: starts the power action, answers its status text.
platform::Reply PowerActionCommand(const platform::PageArgs& args);

}  // namespace countdeck::bridge
