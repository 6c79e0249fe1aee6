// What reading and writing JSON need beside the text: the values read so far
// and the containers still open, scratch room for a string's escapes, the
// writer's stacks. The loop owns one and hands it to the reading and the
// writing of every request, so that a small request allocates only for the
// values it makes; a call given none makes its own for that call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "json/value.h"

namespace json {

namespace detail {

// A container open while it is read: where its elements begin on the stack
// of finished values.
struct OpenRead {
  std::size_t start;
  bool is_object;
};

// A container open while it is written, and the next of its elements.
struct OpenWrite {
  const Value* container;
  std::size_t next;
};

}  // namespace detail

class Workspace {
 public:
  // Keeps up to `kept` bytes of room from one request to the next.
  explicit Workspace(std::size_t kept = 0) : kept_(kept) {}
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // Gives back all its room when it holds more than it keeps; true when it
  // did.
  bool give_back_beyond_kept();
  // Gives back the room of values and of a string put together from
  // escapes, when more than is kept: called as soon as a value is built, so
  // that a long text built once is not held for the rest of its request.
  void give_back_built_room();

  // The reader's (reader.cpp): finished values, an object's name slots, a
  // string put together from its escapes.
  std::vector<Value> values;
  std::vector<detail::OpenRead> open_reads;
  std::vector<std::uint32_t> slots;
  std::string scratch;
  // The writer's (writer.cpp).
  std::vector<detail::OpenWrite> open_writes;
  std::vector<const Value*> pending;

 private:
  std::size_t kept_;
};

}  // namespace json
