// An allocator that fails on purpose, for tests: every operator new and
// every realloc() of the test program (reached through the linker's
// --wrap=realloc) is counted while armed, and the one numbered `fail_at`
// fails; with `from_then_on`, every one after it too.
#pragma once

#include <cstddef>

namespace failing_allocator {

void arm(std::size_t fail_at, bool from_then_on);
// Disarms it; true when an allocation failed while it was armed.
bool disarm();

}  // namespace failing_allocator
