/*
 * Cuts the built-in objects of a Duktape heap down to a fixed list of own properties, then swaps
 * in another String.fromCharCode and an unstable sort. The whole job runs as one protected call,
 * so an error thrown by Duktape on the way comes back as a HostError and does not reach the heap's
 * fatal handler. A table gives each object's path and its list, and a walk deletes the names not
 * listed. Paths are looked up through the very properties being trimmed, so a row must keep every
 * name that later rows step through.
 */
#include "es3_profile.h"

#include <string>
#include <string_view>

#include "surface.h"
#include "unstable_sort.h"

namespace standin {
namespace {

// Each built-in object keeps only the own properties ES3 gives it (names
// separated by blanks); everything else Duktape adds is deleted. The path
// names the object from the global one ("" is the global object itself).
struct Builtin {
  std::string_view path;
  std::string_view keep;
};

constexpr std::string_view kConstructor = "length prototype name";
constexpr std::string_view kErrorPrototype = "constructor name message";

// A name missing from a row is deleted, and duk_del_prop throws on a property that cannot be
// deleted, which would abandon the whole set-up. Such names therefore have to be listed even where
// ES3 lacks them. A global missing from the first row, such as JSON, needs no row of its own.
constexpr Builtin kBuiltins[] = {
    {"",
     "NaN Infinity undefined eval parseInt parseFloat isNaN isFinite decodeURI "
     "decodeURIComponent encodeURI encodeURIComponent escape unescape Object Function Array "
     "String Boolean Number Date RegExp Error EvalError RangeError ReferenceError SyntaxError "
     "TypeError URIError Math"},
    {"Object", kConstructor},
    {"Object.prototype",
     "constructor toString toLocaleString valueOf hasOwnProperty isPrototypeOf "
     "propertyIsEnumerable"},
    {"Function", kConstructor},
    {"Function.prototype", "constructor toString apply call length name"},
    {"Array", kConstructor},
    {"Array.prototype",
     "constructor toString toLocaleString concat join pop push reverse shift slice sort splice "
     "unshift length"},
    {"String", "length prototype name fromCharCode"},
    {"String.prototype",
     "constructor toString valueOf charAt charCodeAt concat indexOf lastIndexOf localeCompare "
     "match replace search slice split substring substr toLowerCase toLocaleLowerCase "
     "toUpperCase toLocaleUpperCase length"},
    {"Boolean", kConstructor},
    {"Boolean.prototype", "constructor toString valueOf"},
    // Duktape makes EPSILON and the safe-integer bounds impossible to delete.
    {"Number",
     "length prototype name MAX_VALUE MIN_VALUE NaN NEGATIVE_INFINITY POSITIVE_INFINITY EPSILON "
     "MAX_SAFE_INTEGER MIN_SAFE_INTEGER"},
    {"Number.prototype",
     "constructor toString toLocaleString valueOf toFixed toExponential toPrecision"},
    {"Math",
     "E LN10 LN2 LOG2E LOG10E PI SQRT1_2 SQRT2 abs acos asin atan atan2 ceil cos exp floor log "
     "max min pow random round sin sqrt tan"},
    {"Date", "length prototype name parse UTC"},
    {"Date.prototype",
     "constructor toString toDateString toTimeString toLocaleString toLocaleDateString "
     "toLocaleTimeString valueOf getTime getFullYear getUTCFullYear getMonth getUTCMonth getDate "
     "getUTCDate getDay getUTCDay getHours getUTCHours getMinutes getUTCMinutes getSeconds "
     "getUTCSeconds getMilliseconds getUTCMilliseconds getTimezoneOffset setTime "
     "setMilliseconds setUTCMilliseconds setSeconds setUTCSeconds setMinutes setUTCMinutes "
     "setHours setUTCHours setDate setUTCDate setMonth setUTCMonth setFullYear setUTCFullYear "
     "toUTCString getYear setYear toGMTString"},
    {"RegExp", kConstructor},
    {"RegExp.prototype",
     "constructor exec test toString source global ignoreCase multiline lastIndex"},
    // lineNumber stays: the host reports it with a failing script's error.
    {"Error", kConstructor},
    {"Error.prototype", "constructor name message toString lineNumber fileName stack"},
    {"EvalError", kConstructor},
    {"EvalError.prototype", kErrorPrototype},
    {"RangeError", kConstructor},
    {"RangeError.prototype", kErrorPrototype},
    {"ReferenceError", kConstructor},
    {"ReferenceError.prototype", kErrorPrototype},
    {"SyntaxError", kConstructor},
    {"SyntaxError.prototype", kErrorPrototype},
    {"TypeError", kConstructor},
    {"TypeError.prototype", kErrorPrototype},
    {"URIError", kConstructor},
    {"URIError.prototype", kErrorPrototype},
};

// Compares whole words, so "to" does not match "toString".
bool kept(std::string_view keep, std::string_view name) {
  while (!keep.empty()) {
    const std::size_t blank = keep.find(' ');
    if (keep.substr(0, blank) == name) return true;
    // The last word has no blank after it: substr() above then takes all that is left, and the
    // empty list set here ends the loop.
    keep = blank == std::string_view::npos ? std::string_view() : keep.substr(blank + 1);
  }
  return false;
}

// Leaves exactly one new value on the stack. For "String.prototype" it reads String from the
// global object, drops the global object, reads prototype and drops String.
void push_builtin(duk_context* ctx, std::string_view path) {
  duk_push_global_object(ctx);
  while (!path.empty()) {
    const std::size_t dot = path.find('.');
    const std::string_view step = path.substr(0, dot);
    duk_get_prop_lstring(ctx, -1, step.data(), step.size());
    duk_remove(ctx, -2);
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
}

// ES3 converts char codes with ToUint16; Duktape's own fromCharCode keeps 32
// bits and would make one character out of a code beyond U+FFFF.
duk_ret_t from_char_code(duk_context* ctx) {
  // Taken before anything else is pushed, while the stack holds the arguments alone.
  const duk_idx_t count = duk_get_top(ctx);
  for (duk_idx_t i = 0; i < count; ++i) {
    // Keeps the low 16 bits: 0x10041 becomes 0x41, the letter A.
    duk_push_uint(ctx, duk_to_uint16(ctx, i));
    duk_replace(ctx, i);
  }
  // Duktape's own function hangs on this one as a hidden property. duk_call_method wants the
  // function, then `this`, then the arguments, so the two are slid in below the converted codes.
  duk_push_current_function(ctx);
  duk_get_prop_literal(ctx, -1, DUK_HIDDEN_SYMBOL("duktape"));
  duk_remove(ctx, -2);
  duk_insert(ctx, 0);
  duk_push_undefined(ctx);
  duk_insert(ctx, 1);
  duk_call_method(ctx, count);
  return 1;
}

void replace_from_char_code(duk_context* ctx) {
  push_builtin(ctx, "String");
  // With DUK_VARARGS the stack holds as many values as the script passed, which from_char_code()
  // relies on for its count.
  duk_push_c_function(ctx, from_char_code, DUK_VARARGS);
  // Has to be read before the new function takes its place on String below, or the new function
  // would hold and call itself.
  duk_get_prop_literal(ctx, -2, "fromCharCode");
  duk_put_prop_literal(ctx, -2, DUK_HIDDEN_SYMBOL("duktape"));
  duk_push_literal(ctx, "length");
  duk_push_int(ctx, 1);
  // A function's length is not writable, so a plain assignment would not do; the definition is
  // forced.
  duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE);
  duk_put_prop_literal(ctx, -2, "fromCharCode");
  duk_pop(ctx);
}

duk_ret_t trim_builtins(duk_context* ctx, void*) {
  for (const Builtin& builtin : kBuiltins) {
    push_builtin(ctx, builtin.path);
    // Built-in properties are mostly not enumerable and would be passed over without the second
    // flag.
    duk_enum(ctx, -1, DUK_ENUM_OWN_PROPERTIES_ONLY | DUK_ENUM_INCLUDE_NONENUMERABLE);
    while (duk_next(ctx, -1, 0)) {
      duk_size_t size = 0;
      const char* name = duk_get_lstring(ctx, -1, &size);
      // Either branch takes the name off the stack, duk_del_prop by itself, so the enumerator is
      // on top again for the next duk_next.
      if (!kept(builtin.keep, std::string_view(name, size)))
        duk_del_prop(ctx, -3);
      else
        duk_pop(ctx);
    }
    duk_pop_2(ctx);
  }
  replace_from_char_code(ctx);
  make_sort_unstable(ctx);
  return 0;
}

}  // namespace

void apply_es3_profile(duk_context* context) {
  // One result is asked for, so one value is left on the stack either way, undefined or the error,
  // and both paths pop it.
  if (duk_safe_call(context, trim_builtins, nullptr, 0, 1) != DUK_EXEC_SUCCESS) {
    // Copied before the pop, since the characters belong to the value on the stack.
    const std::string reason = duk_safe_to_string(context, -1);
    duk_pop(context);
    throw HostError("the script engine could not be set up: " + reason);
  }
  duk_pop(context);
}

}  // namespace standin
