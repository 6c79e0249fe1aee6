// Array.prototype.join in time linear in its result. The engine's own joins
// long arrays 4,096 elements at a time into the text so far, copying that
// text again at every step, so a script that builds its result as one long
// array of pieces (as the sidecar's encode does) took time quadratic in the
// document.
#pragma once

#include <duktape.h>

namespace standin {

// Replaces Array.prototype.join (and so the join behind Array.prototype.toString).
// Throws HostError when the heap cannot take it.
void install_linear_join(duk_context* context);

}  // namespace standin
