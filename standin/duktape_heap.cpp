#include "duktape_heap.h"

#include <cstdlib>

#include "surface.h"

namespace standin {
namespace {

// Duktape calls this only for an error thrown outside every protected call,
// which the stand-in never makes except when memory runs out.
void on_fatal_error(void*, const char*) { std::abort(); }

}  // namespace

DuktapeHeap create_duktape_heap() {
  DuktapeHeap heap(duk_create_heap(nullptr, nullptr, nullptr, nullptr, on_fatal_error));
  if (!heap) throw HostError("the script engine could not start");
  return heap;
}

}  // namespace standin
