// One Duktape heap, destroyed with its owner.
#pragma once

#include <duktape.h>

#include <memory>

namespace standin {

struct DuktapeHeapDeleter {
  void operator()(duk_context* context) const { duk_destroy_heap(context); }
};
using DuktapeHeap = std::unique_ptr<duk_context, DuktapeHeapDeleter>;

// Throws HostError when no heap can be made.
DuktapeHeap create_duktape_heap();

}  // namespace standin
