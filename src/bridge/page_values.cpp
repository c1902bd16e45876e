// Type names for error texts, JSON string literals for replies, and numbers as text.
#include "bridge/page_values.h"

#include <charconv>
#include <cstdio>

namespace countdeck::bridge {

// Visits the variant with one overload per kind of value. Null and arrays get names of their own,
// where the script's typeof would say "object" for both.
std::string JsTypeName(const JsValue& value) {
  struct Namer {
    std::string operator()(JsUndefined) const { return "undefined"; }
    std::string operator()(JsNull) const { return "null"; }
    std::string operator()(bool) const { return "boolean"; }
    std::string operator()(double) const { return "number"; }
    std::string operator()(const std::string&) const { return "string"; }
    std::string operator()(JsArray) const { return "array"; }
    std::string operator()(JsObject) const { return "object"; }
    std::string operator()(JsOther) const { return "function"; }
  };
  return std::visit(Namer{}, value);
}

// Escapes the quote, the backslash and control characters; other bytes pass unchanged, so UTF-8
// text stays as it came.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string NumberText(double value) {
  // The shortest form of a double needs at most 24 characters, so the conversion can't run out of
  // room. to_chars writes no terminator; the string ends at the pointer it returns.
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace countdeck::bridge
