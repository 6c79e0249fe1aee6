/*
 * Replaces the global operator new and delete with versions built on malloc and free, and wraps
 * realloc, with one shared record deciding which request fails. arm() resets that record, requests
 * are then numbered from 1, and disarm() stops the count and reports. A chosen failure reaches the
 * caller as std::bad_alloc from the throwing forms and as null from the others.
 */
#include "failing_allocator.h"

#include <cstdlib>
#include <new>

namespace {

struct Allocations {
  bool armed = false;
  std::size_t made = 0;
  std::size_t fail_at = 0;
  bool from_then_on = false;
  bool failed = false;

  bool next_fails() {
    if (!armed) return false;
    ++made;
    // With fail_at 2, request 1 passes and 2 fails; 3 passes again unless from_then_on is set.
    const bool fails = made == fail_at || (from_then_on && made > fail_at);
    failed = failed || fails;
    return fails;
  }
} allocations;

void* allocate(std::size_t size) {
  if (allocations.next_fails()) return nullptr;
  // malloc(0) may return null, which would look like a failure.
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

namespace failing_allocator {

void arm(std::size_t fail_at, bool from_then_on) {
  allocations = {true, 0, fail_at, from_then_on, false};
}

bool disarm() {
  allocations.armed = false;
  return allocations.failed;
}

}  // namespace failing_allocator

void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

extern "C" void* __real_realloc(void* p, std::size_t size);
extern "C" void* __wrap_realloc(void* p, std::size_t size) {
  if (allocations.next_fails()) return nullptr;
  return __real_realloc(p, size);
}
