// A message the page posted to the host, as far as the host looks into it, and the host's reply.
#pragma once

#include <expected>
#include <map>
#include <string>
#include <variant>

namespace countdeck::platform {

struct JsUndefined {};
struct JsNull {};
struct JsArray {};
struct JsObject {};
struct JsOther {};  // functions, symbols and the like
using JsValue =
    std::variant<JsUndefined, JsNull, bool, double, std::string, JsArray, JsObject, JsOther>;

// Properties of the message's `args` object.
using PageArgs = std::map<std::string, JsValue, std::less<>>;

struct PostedMessage {
  JsValue message;  // the whole message; a plain object when well formed
  JsValue cmd;
  JsValue args;
  PageArgs arg_values;  // filled when `args` is a plain object
};

// Who sent the message.
struct Caller {
  std::string window_label;
  std::string webview_label;
  std::string origin;
};

// JSON text of the value the page's promise resolves with, or the text it rejects with.
using Reply = std::expected<std::string, std::string>;

}  // namespace countdeck::platform
