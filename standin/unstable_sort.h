// Array.prototype.sort as the real host may have it: not stable. Nothing
// promises that the real engine keeps equal elements in their order, so here
// they come out in a random order, and a script that leans on stability fails
// in tests rather than in the field.
#pragma once

#include <duktape.h>

namespace standin {

// Replaces Array.prototype.sort in a fresh heap; call inside a safe call.
void make_sort_unstable(duk_context* ctx);

}  // namespace standin
