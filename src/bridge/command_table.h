// The program's own page commands, by name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "bridge/page_values.h"

namespace countdeck::bridge {

// Answers through the reply, at once or when its work is done.
using CommandHandler = std::function<void(const PageArgs& args, const PageReply& reply)>;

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

}  // namespace countdeck::bridge
