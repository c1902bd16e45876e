// A message the page posted to the host, as far as the host looks into it, and the host's reply:
// what the view (platform/gtk) reads and the bridge answers, so it lies below both.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "support/result.h"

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

// The properties of the message's `args` object, converted when they are read: the bridge reads
// them only for a command it knows and lets through, so a message it refuses costs the host no
// copy of what it carries.
class PostedArgs {
 public:
  using Reader = std::function<PageArgs()>;

  PostedArgs() = default;
  // Arguments at hand (tests, fuzzing).
  PostedArgs(PageArgs values)  // NOLINT(google-explicit-constructor)
      : read_([values = std::move(values)] { return values; }) {}
  explicit PostedArgs(Reader read) : read_(std::move(read)) {}

  PageArgs Read() const { return read_ ? read_() : PageArgs{}; }

 private:
  Reader read_;
};

// The longest command name read as it is; a longer one is unknown whatever it says, and is read
// as its length alone.
inline constexpr std::size_t kLongestCommandName = 256;

struct PostedMessage {
  JsValue message;  // the whole message; a plain object when well formed
  JsValue cmd;
  JsValue args;          // what `args` is, without its properties
  PostedArgs arguments;  // its properties, when `args` is a plain object
};

// Who sent the message.
struct Caller {
  std::string window_label;
  std::string webview_label;
  std::string origin;
};

// JSON text of the value the page's promise resolves with, or the text it rejects with.
using Reply = Result<std::string>;

// The answer to one page call, given once, now or later. Copies share it: the first Send wins,
// later ones do nothing, and a call nobody answered is rejected when the last copy goes away,
// so the page's promise never hangs.
class PageReply {
 public:
  using Sink = std::function<void(Reply)>;

  explicit PageReply(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

  void Send(Reply reply) const {
    if (Sink sink = std::exchange(state_->sink, nullptr))
      sink(std::move(reply));
  }

 private:
  struct State {
    explicit State(Sink s) : sink(std::move(s)) {}
    ~State() {
      if (sink)
        sink(std::unexpected(std::string("the host gave no answer")));
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    Sink sink;
  };
  std::shared_ptr<State> state_;
};

}  // namespace countdeck::platform
