#include "script_bindings.h"

#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "document_making.h"
#include "object_model.h"
#include "text_units.h"

namespace standin {

class BindingSession {
 public:
  BindingSession(duk_context* context, Application& app)
      : world{app, {}, {}, {}}, context_(context) {}

  // The binding a proxy target, or a proxy used as `this`, stands for.
  // Throws HostError for an object an earlier script was handed.
  std::optional<Binding> binding_at(duk_idx_t at) {
    if (!duk_is_object(context_, at)) return std::nullopt;
    at = duk_normalize_index(context_, at);
    // Hidden symbols bypass proxy traps, so these read the target's slots.
    duk_get_prop_literal(context_, at, DUK_HIDDEN_SYMBOL("binding"));
    const bool present = duk_is_number(context_, -1);
    const auto index = static_cast<std::size_t>(duk_get_number(context_, -1));
    duk_get_prop_literal(context_, at, DUK_HIDDEN_SYMBOL("script"));
    const auto script = static_cast<std::uint64_t>(duk_get_number(context_, -1));
    duk_pop_2(context_);
    if (!present) return std::nullopt;
    if (index != kApplicationBinding && script != script_) {
      throw HostError("the object was handed to an earlier script and stands for nothing now");
    }
    if (index >= bindings_.size()) return std::nullopt;
    return bindings_[index];
  }

  void push(const ScriptValue& value);

  void begin_script() {
    ++script_;
    bindings_.resize(kApplicationBinding + 1);
    std::erase_if(identities_,
                  [](const auto& known) { return known.second != kApplicationBinding; });
    push_stash_member("objects");
    duk_set_length(context_, -1, kApplicationBinding + 1);
    duk_pop(context_);
    world.ranges.clear();
    world.other_type_names.clear();
  }

  ScriptWorld world;
  std::uint64_t accesses = 0;

 private:
  void push_object(const Binding& binding);
  void push_stash_member(const char* name) {
    duk_push_heap_stash(context_);
    duk_get_prop_string(context_, -1, name);
    duk_remove(context_, -2);
  }

  // `app`, bound first, stands for the application for the engine's life.
  static constexpr std::size_t kApplicationBinding = 0;
  duk_context* const context_;
  std::uint64_t script_ = 0;  // scripts begun
  std::vector<Binding> bindings_;
  // The binding index of each object that keeps its identity; its proxy is
  // kept at that index of the stash's "objects" array.
  std::map<std::tuple<Kind, const Document*, std::size_t>, std::size_t> identities_;
};

namespace {

constexpr const char* kSessionSlot = "session";

BindingSession& session_of(duk_context* ctx) {
  duk_push_heap_stash(ctx);
  duk_get_prop_literal(ctx, -1, kSessionSlot);
  auto* session = static_cast<BindingSession*>(duk_get_pointer(ctx, -1));
  duk_pop_2(ctx);
  return *session;
}

using Body = duk_ret_t (*)(duk_context*, BindingSession&);

// Runs a trap or method body and turns a C++ exception into a script error.
// Duktape unwinds with longjmp, so the error is thrown only once every C++
// object of the body is gone.
template <Body body>
duk_ret_t guarded(duk_context* ctx) {
  char message[1024];
  try {
    return body(ctx, session_of(ctx));
  } catch (const std::exception& e) {
    std::snprintf(message, sizeof message, "%s", e.what());
  }
  duk_push_error_object_raw(ctx, DUK_ERR_ERROR, nullptr, 0, "%s", message);
  return duk_throw(ctx);
}

struct Key {
  std::string name;
  std::optional<std::size_t> index;  // when the name is an array index
};

std::optional<std::size_t> array_index(std::string_view name) {
  if (name.empty() || name.size() > 10 || (name.size() > 1 && name[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value >= 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::size_t>(value);
}

// Turns the key into text in place, as property access does (Duktape hands
// numbers and objects to the traps as they are). An object's toString may
// run script code and throw, so this comes before any C++ object is made.
Key read_key(duk_context* ctx, duk_idx_t at) {
  if (duk_is_symbol(ctx, at)) return Key{};
  duk_size_t size = 0;
  const char* bytes = duk_to_lstring(ctx, at, &size);
  const std::string_view name(bytes, size);
  return Key{std::string(name), array_index(name)};
}

// Reads the key at index 1 from the target at index 0, leaving the value.
duk_ret_t read_from_target(duk_context* ctx) {
  duk_dup(ctx, 1);
  duk_get_prop(ctx, 0);
  return 1;
}

Incoming read_incoming(duk_context* ctx, duk_idx_t at, BindingSession& session) {
  Incoming value;
  switch (duk_get_type(ctx, at)) {
    case DUK_TYPE_NONE:
    case DUK_TYPE_UNDEFINED:
      break;
    case DUK_TYPE_NULL:
      value.type = Incoming::Type::null;
      break;
    case DUK_TYPE_BOOLEAN:
      value.type = Incoming::Type::boolean;
      value.boolean = duk_get_boolean(ctx, at);
      break;
    case DUK_TYPE_NUMBER:
      value.type = Incoming::Type::number;
      value.number = duk_get_number(ctx, at);
      break;
    case DUK_TYPE_STRING: {
      value.type = Incoming::Type::string;
      duk_size_t size = 0;
      const char* bytes = duk_get_lstring(ctx, at, &size);
      value.text = utf16_from_utf8(std::string_view(bytes, size));
      break;
    }
    default:
      value.type = duk_is_array(ctx, at) ? Incoming::Type::array : Incoming::Type::object;
      value.object = session.binding_at(at);
      if (value.type == Incoming::Type::array) {
        value.length = duk_get_length(ctx, at);
        // A script cannot give an array element a getter in the ES3 profile,
        // so reading elements runs no script code.
        for (std::size_t i = 0; i < value.length && i < Incoming::kRead; ++i) {
          duk_get_prop_index(ctx, at, static_cast<duk_uarridx_t>(i));
          value.numbers_only = value.numbers_only && duk_is_number(ctx, -1);
          value.numbers[i] = duk_get_number_default(ctx, -1, 0);
          duk_pop(ctx);
        }
      }
      break;
  }
  return value;
}

// A method with `call`, read from an object of the kind its magic names; its
// member is in the function's hidden "member" slot. The call counts one access.
duk_ret_t call_member(duk_context* ctx, BindingSession& session) {
  const duk_idx_t count = duk_get_top(ctx);
  duk_push_current_function(ctx);
  duk_get_prop_literal(ctx, -1, DUK_HIDDEN_SYMBOL("member"));
  const auto* member = static_cast<const Member*>(duk_get_pointer(ctx, -1));
  duk_pop_2(ctx);
  std::vector<Incoming> args;
  for (duk_idx_t i = 0; i < count; ++i) args.push_back(read_incoming(ctx, i, session));
  duk_push_this(ctx);
  const std::optional<Binding> binding = session.binding_at(-1);
  if (!binding) throw HostError("this method belongs to another kind of object");
  ++session.accesses;
  if (binding->kind != static_cast<Kind>(duk_get_current_magic(ctx))) {
    throw HostError("this method belongs to another kind of object");
  }
  session.push(member->call(session.world, *binding, args));
  return 1;
}

void push_caller(duk_context* ctx, Kind owner, const Member& member) {
  duk_push_c_function(ctx, guarded<call_member>, DUK_VARARGS);
  duk_set_magic(ctx, -1, static_cast<duk_int_t>(owner));
  duk_push_pointer(ctx, const_cast<Member*>(&member));
  duk_put_prop_literal(ctx, -2, DUK_HIDDEN_SYMBOL("member"));
}

// get(target, key, receiver). A property counts one access, a method none:
// calling it counts.
duk_ret_t get_trap(duk_context* ctx, BindingSession& session) {
  if (duk_is_symbol(ctx, 1)) return read_from_target(ctx);
  const Binding binding = *session.binding_at(0);
  const Key key = read_key(ctx, 1);
  if (const Member* member = find_member(binding.kind, key.name)) {
    if (member->method != Method::none) {
      session.push(member->method);
    } else if (member->call) {
      push_caller(ctx, binding.kind, *member);
    } else {
      ++session.accesses;
      session.push(member->get(session.world, binding));
    }
    return 1;
  }
  if (key.index && is_collection(binding.kind)) {
    ++session.accesses;
    session.push(element(session.world, binding, *key.index));
    return 1;
  }
  // What every object inherits (toString, hasOwnProperty) or undefined.
  read_from_target(ctx);
  if (!duk_is_function(ctx, -1)) ++session.accesses;
  return 1;
}

// set(target, key, value, receiver): one access, whether or not it succeeds.
duk_ret_t set_trap(duk_context* ctx, BindingSession& session) {
  ++session.accesses;
  const Binding binding = *session.binding_at(0);
  const Key key = read_key(ctx, 1);
  const std::string owner = wtf8_from_utf16(type_name(session.world, binding));
  const Member* member = find_member(binding.kind, key.name);
  if (!member && takes_any_write(binding)) {
    duk_push_true(ctx);
    return 1;
  }
  if (!member && key.index && is_collection(binding.kind)) {
    throw HostError(owner + "[" + key.name + "] is read-only");
  }
  if (!member) throw HostError(owner + " has no property \"" + key.name + "\"");
  if (!member->set) throw HostError(owner + "." + key.name + " is read-only");
  member->set(session.world, binding, read_incoming(ctx, 2, session));
  duk_push_true(ctx);
  return 1;
}

// has(target, key): no access counted.
duk_ret_t has_trap(duk_context* ctx, BindingSession& session) {
  const Binding binding = *session.binding_at(0);
  const Key key = read_key(ctx, 1);
  bool found = find_member(binding.kind, key.name) != nullptr;
  if (!found && key.index && is_collection(binding.kind)) {
    const ScriptValue length = find_member(binding.kind, "length")->get(session.world, binding);
    found = static_cast<double>(*key.index) < std::get<double>(length);
  }
  if (!found) {
    duk_dup(ctx, 1);
    found = duk_has_prop(ctx, 0);
  }
  duk_push_boolean(ctx, found);
  return 1;
}

duk_ret_t call_method(duk_context* ctx, BindingSession& session) {
  const auto method = static_cast<Method>(duk_get_current_magic(ctx));
  duk_push_this(ctx);
  const std::optional<Binding> binding = session.binding_at(-1);
  if (!binding || binding->kind != owner_of(method)) {
    throw HostError("this method belongs to another kind of object");
  }
  ++session.accesses;
  invoke(session.world, method, *binding);
  return 0;
}

}  // namespace

void BindingSession::push(const ScriptValue& value) {
  duk_context* ctx = context_;
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Undefined>) {
          duk_push_undefined(ctx);
        } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
          duk_push_null(ctx);
        } else if constexpr (std::is_same_v<T, bool>) {
          duk_push_boolean(ctx, v);
        } else if constexpr (std::is_same_v<T, double>) {
          duk_push_number(ctx, v);
        } else if constexpr (std::is_same_v<T, std::u16string>) {
          const std::string engine_text = cesu8_from_utf16(v);
          duk_push_lstring(ctx, engine_text.data(), engine_text.size());
        } else if constexpr (std::is_same_v<T, Binding>) {
          push_object(v);
        } else if constexpr (std::is_same_v<T, std::vector<double>>) {
          duk_push_array(ctx);
          for (std::size_t i = 0; i < v.size(); ++i) {
            duk_push_number(ctx, v[i]);
            duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
          }
        } else {
          duk_push_c_function(ctx, guarded<call_method>, DUK_VARARGS);
          duk_set_magic(ctx, -1, static_cast<duk_int_t>(v));
        }
      },
      value);
}

void BindingSession::push_object(const Binding& binding) {
  const std::size_t index = bindings_.size();
  if (keeps_identity(binding)) {
    const auto [known, added] =
        identities_.try_emplace({binding.kind, binding.document, binding.index}, index);
    if (!added) {
      push_stash_member("objects");
      duk_get_prop_index(context_, -1, static_cast<duk_uarridx_t>(known->second));
      duk_remove(context_, -2);
      return;
    }
  }
  bindings_.push_back(binding);
  duk_push_object(context_);
  duk_push_number(context_, static_cast<double>(index));
  duk_put_prop_literal(context_, -2, DUK_HIDDEN_SYMBOL("binding"));
  duk_push_number(context_, static_cast<double>(script_));
  duk_put_prop_literal(context_, -2, DUK_HIDDEN_SYMBOL("script"));
  push_stash_member("handler");
  duk_push_proxy(context_, 0);
  if (keeps_identity(binding)) {
    push_stash_member("objects");
    duk_dup(context_, -2);
    duk_put_prop_index(context_, -2, static_cast<duk_uarridx_t>(index));
    duk_pop(context_);
  }
}

ScriptBindings::ScriptBindings(duk_context* ctx, Application& app)
    : session_(std::make_unique<BindingSession>(ctx, app)) {
  duk_push_heap_stash(ctx);
  duk_push_pointer(ctx, session_.get());
  duk_put_prop_literal(ctx, -2, kSessionSlot);
  duk_push_array(ctx);
  duk_put_prop_literal(ctx, -2, "objects");
  duk_push_object(ctx);
  duk_push_c_function(ctx, guarded<get_trap>, 3);
  duk_put_prop_literal(ctx, -2, "get");
  duk_push_c_function(ctx, guarded<set_trap>, 4);
  duk_put_prop_literal(ctx, -2, "set");
  duk_push_c_function(ctx, guarded<has_trap>, 2);
  duk_put_prop_literal(ctx, -2, "has");
  duk_put_prop_literal(ctx, -2, "handler");
  duk_pop(ctx);
  session_->push(Binding{Kind::application, nullptr, 0});
  duk_put_global_literal(ctx, "app");
  for (const Enumeration& enumeration : enumerations()) {
    duk_push_object(ctx);
    for (const auto& [name, number] : enumeration.values) {
      duk_push_number(ctx, number);
      duk_put_prop_lstring(ctx, -2, name.data(), name.size());
    }
    duk_put_global_lstring(ctx, enumeration.name.data(), enumeration.name.size());
  }
}

ScriptBindings::~ScriptBindings() = default;

void ScriptBindings::begin_script() { session_->begin_script(); }

std::uint64_t ScriptBindings::accesses() const { return session_->accesses; }

}  // namespace standin
