#include "unstable_sort.h"

#include <random>

namespace standin {
namespace {

std::minstd_rand& generator() {
  static std::minstd_rand engine{std::random_device{}()};
  return engine;
}

// Every index below `length` holds an element: shuffling cannot turn a hole
// into an undefined element, which sorts differently.
bool is_dense(duk_context* ctx, duk_idx_t array, duk_uarridx_t length) {
  for (duk_uarridx_t i = 0; i < length; ++i) {
    if (!duk_has_prop_index(ctx, array, i)) return false;
  }
  return true;
}

// A random permutation first, then the engine's own sort: equal elements end
// in an order that changes from call to call.
duk_ret_t unstable_sort(duk_context* ctx) {
  duk_push_this(ctx);
  const duk_idx_t array = duk_normalize_index(ctx, -1);
  if (duk_is_object(ctx, array)) {
    duk_get_prop_literal(ctx, array, "length");
    const duk_uarridx_t length = duk_to_uint32(ctx, -1);
    duk_pop(ctx);
    if (length > 1 && is_dense(ctx, array, length)) {
      for (duk_uarridx_t i = length - 1; i > 0; --i) {
        const auto j = std::uniform_int_distribution<duk_uarridx_t>(0, i)(generator());
        duk_get_prop_index(ctx, array, i);
        duk_get_prop_index(ctx, array, j);
        duk_put_prop_index(ctx, array, i);
        duk_put_prop_index(ctx, array, j);
      }
    }
  }
  duk_push_current_function(ctx);
  duk_get_prop_literal(ctx, -1, DUK_HIDDEN_SYMBOL("engine"));
  duk_remove(ctx, -2);
  duk_dup(ctx, array);
  duk_dup(ctx, 0);
  duk_call_method(ctx, 1);
  return 1;
}

}  // namespace

void make_sort_unstable(duk_context* ctx) {
  duk_get_global_literal(ctx, "Array");
  duk_get_prop_literal(ctx, -1, "prototype");
  duk_push_c_function(ctx, unstable_sort, 1);
  duk_get_prop_literal(ctx, -2, "sort");
  duk_put_prop_literal(ctx, -2, DUK_HIDDEN_SYMBOL("engine"));
  // Builtin methods are writable but not enumerable.
  duk_push_literal(ctx, "sort");
  duk_dup(ctx, -2);
  duk_def_prop(ctx, -4,
               DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_CLEAR_ENUMERABLE |
                   DUK_DEFPROP_SET_CONFIGURABLE | DUK_DEFPROP_FORCE);
  duk_pop_3(ctx);
}

}  // namespace standin
