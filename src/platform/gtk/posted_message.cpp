// Reads the page's message out of the engine's value, and returns the answer to it.
#include "platform/gtk/posted_message.h"

#include <memory>
#include <string>
#include <variant>

#include "platform/gtk/gobject_ptr.h"

namespace countdeck::platform::gtk {
namespace {

// Turns a page message from the engine into host values in two stages, and builds the callback
// that answers it. ReadPostedMessage reads the message's kind, its command name and the kind of
// `args` at once, and leaves the properties of `args` to a reader it stores. ReadValue does the
// conversion for both stages: scalars are copied out, while arrays and objects become empty
// markers, so nested data is not walked.
JsValue ReadValue(JSCValue* value) {
  if (jsc_value_is_undefined(value))
    return JsUndefined{};
  if (jsc_value_is_null(value))
    return JsNull{};
  if (jsc_value_is_boolean(value))
    return jsc_value_to_boolean(value) != FALSE;
  if (jsc_value_is_number(value))
    return jsc_value_to_double(value);
  if (jsc_value_is_string(value)) {
    g_autofree char* text = jsc_value_to_string(value);
    return std::string(text);  // the engine's copy goes at once
  }
  // Arrays and functions are objects to the engine as well, so both are told apart before the
  // object test; after it, a function would pass as JsObject.
  if (jsc_value_is_array(value))
    return JsArray{};
  if (jsc_value_is_function(value))
    return JsOther{};
  if (jsc_value_is_object(value))
    return JsObject{};
  return JsOther{};
}

JsValue ReadProperty(JSCValue* object, const char* name) {
  g_autoptr(JSCValue) property = jsc_value_object_get_property(object, name);
  return ReadValue(property);
}

// The command's name; one longer than any name is read as its length alone.
JsValue ReadCommandName(JSCValue* message) {
  g_autoptr(JSCValue) name = jsc_value_object_get_property(message, "cmd");
  if (jsc_value_is_string(name)) {
    g_autoptr(JSCValue) length = jsc_value_object_get_property(name, "length");
    const double characters = jsc_value_to_double(length);
    // The length is asked of the engine before any text is copied; a name exactly at the limit is
    // still read whole.
    if (characters > static_cast<double>(kLongestCommandName))
      return "(a name of " + std::to_string(static_cast<long long>(characters)) + " characters)";
  }
  return ReadValue(name);
}

}  // namespace

PostedMessage ReadPostedMessage(JSCValue* value) {
  PostedMessage message;
  message.message = ReadValue(value);
  if (!std::holds_alternative<JsObject>(message.message))
    return message;
  message.cmd = ReadCommandName(value);
  // Shared by the reader, which a function object must be able to copy.
  const std::shared_ptr<JSCValue> args(jsc_value_object_get_property(value, "args"),
                                       GObjectUnref{});
  message.args = ReadValue(args.get());
  if (!std::holds_alternative<JsObject>(message.args))
    return message;
  // The capture holds its own reference to `args`, so the reader works after `value` is released.
  message.arguments = PostedArgs([args] {
    PageArgs values;
    g_auto(GStrv) names = jsc_value_object_enumerate_properties(args.get());
    // An object without enumerable properties gives null names, not an empty list, and so no
    // arguments.
    for (char** name = names; name != nullptr && *name != nullptr; ++name)
      values.emplace(*name, ReadProperty(args.get(), *name));
    return values;
  });
  return message;
}

PageReply ReplyTo(WebKitScriptMessageReply* reply, JSCValue* value) {
  struct Pending {
    std::unique_ptr<WebKitScriptMessageReply, decltype(&webkit_script_message_reply_unref)> reply;
    GObjectPtr<JSCContext> context;
  };
  // Copies of the callback share one Pending, whose unique_ptr cannot be copied. The context is
  // only lent by `value`, hence the added reference.
  auto pending = std::make_shared<Pending>(
      Pending{{webkit_script_message_reply_ref(reply), &webkit_script_message_reply_unref},
              AddRef(jsc_value_get_context(value))});
  return PageReply([pending](Reply answer) {
    if (!answer) {
      webkit_script_message_reply_return_error_message(pending->reply.get(),
                                                       answer.error().c_str());
      return;
    }
    g_autoptr(JSCValue) result = jsc_value_new_from_json(pending->context.get(), answer->c_str());
    webkit_script_message_reply_return_value(pending->reply.get(), result);
  });
}

}  // namespace countdeck::platform::gtk
