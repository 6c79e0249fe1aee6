/*
 * Measures the room a workspace's containers hold and frees it by swapping them with fresh ones.
 * Both methods can destroy values still on the stack, so neither may run while those are in use.
 */
#include "json/workspace.h"

#include <utility>

namespace json {
namespace {

template <typename Container>
std::size_t room_of(const Container& container) {
  return container.capacity() * sizeof(typename Container::value_type);
}

// Clearing keeps a container's room; only a fresh one holds none.
template <typename Container>
void give_back(Container& container) {
  Container().swap(container);
}

}  // namespace

bool Workspace::give_back_beyond_kept() {
  const std::size_t room = room_of(values) + room_of(open_reads) + room_of(slots) +
                           room_of(scratch) + room_of(open_writes) + room_of(pending);
  if (room <= kept_) return false;
  give_back(values);
  give_back(open_reads);
  give_back(slots);
  give_back(scratch);
  give_back(open_writes);
  give_back(pending);
  return true;
}

void Workspace::give_back_built_room() {
  // Weighs only these two: with 1000 bytes kept, values of 600 and scratch of 300 stay, whatever
  // the slots hold.
  if (room_of(values) + room_of(scratch) <= kept_) return;
  give_back(values);
  give_back(scratch);
}

}  // namespace json
