// Trims a fresh Duktape heap down to ECMAScript 3rd edition, the dialect of
// the real host, so that a script using anything newer fails here as it
// would there; and makes its sort unstable, as the real one may be.
#pragma once

#include <duktape.h>

namespace standin {

// Throws HostError when the heap cannot be trimmed.
void apply_es3_profile(duk_context* context);

}  // namespace standin
