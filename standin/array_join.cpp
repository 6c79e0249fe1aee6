#include "array_join.h"

#include <cstring>
#include <string>

#include "surface.h"

namespace standin {
namespace {

// The pieces go into one growing buffer, doubled when full, so each byte of
// the result is copied a bounded number of times. ToString of an element may
// run script code that throws; Duktape then unwinds past this frame, which
// owns nothing but what lives on the value stack.
struct Joined {
  duk_idx_t buffer;
  duk_size_t used;
  duk_size_t capacity;
};

void append(duk_context* ctx, Joined& joined, const char* bytes, duk_size_t size) {
  if (size == 0) return;
  if (joined.capacity - joined.used < size) {
    const duk_size_t wanted = joined.used + size;
    joined.capacity = wanted > 2 * joined.capacity ? wanted : 2 * joined.capacity;
    duk_resize_buffer(ctx, joined.buffer, joined.capacity);
  }
  auto* data = static_cast<char*>(duk_get_buffer(ctx, joined.buffer, nullptr));
  std::memcpy(data + joined.used, bytes, size);
  joined.used += size;
}

// join(separator), in the order of the standard: the length, the separator
// as text (a comma when undefined), then each element, null and undefined as
// the empty text.
duk_ret_t linear_join(duk_context* ctx) {
  duk_set_top(ctx, 1);
  duk_push_this(ctx);
  duk_to_object(ctx, 1);
  duk_get_prop_literal(ctx, 1, "length");
  const duk_uint32_t length = duk_to_uint32(ctx, -1);
  duk_pop(ctx);
  if (duk_is_undefined(ctx, 0)) {
    duk_push_literal(ctx, ",");
    duk_replace(ctx, 0);
  }
  duk_size_t separator_size = 0;
  const char* separator = duk_to_lstring(ctx, 0, &separator_size);
  duk_push_dynamic_buffer(ctx, 0);
  Joined joined{duk_get_top_index(ctx), 0, 0};
  for (duk_uint32_t i = 0; i < length; ++i) {
    if (i > 0) append(ctx, joined, separator, separator_size);
    duk_get_prop_index(ctx, 1, i);
    if (!duk_is_null_or_undefined(ctx, -1)) {
      duk_size_t size = 0;
      const char* piece = duk_to_lstring(ctx, -1, &size);
      append(ctx, joined, piece, size);
    }
    duk_pop(ctx);
  }
  duk_resize_buffer(ctx, joined.buffer, joined.used);
  duk_buffer_to_string(ctx, joined.buffer);
  return 1;
}

duk_ret_t replace_join(duk_context* ctx, void*) {
  duk_get_global_literal(ctx, "Array");
  duk_get_prop_literal(ctx, -1, "prototype");
  duk_push_c_function(ctx, linear_join, 1);
  duk_put_prop_literal(ctx, -2, "join");
  duk_pop_2(ctx);
  return 0;
}

}  // namespace

void install_linear_join(duk_context* context) {
  if (duk_safe_call(context, replace_join, nullptr, 0, 1) != DUK_EXEC_SUCCESS) {
    const std::string reason = duk_safe_to_string(context, -1);
    duk_pop(context);
    throw HostError("the script engine could not be set up: " + reason);
  }
  duk_pop(context);
}

}  // namespace standin
