/*
 * Builds an object from a flat run of name and value pairs, looking each name up among the members
 * already placed. Few pairs are compared one by one, more go through a table of positions; both
 * ways then share one step that overwrites or appends, so the results agree.
 */
#include "json/object_assembly.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace json::detail {
namespace {

// On a repeat only the value is moved: a:1, b:2, a:3 gives a:3, b:2.
void place(Object& object, Member* existing, std::string& name, Value& value) {
  if (existing != nullptr) {
    existing->second = std::move(value);
  } else {
    object.emplace_back(std::move(name), std::move(value));
  }
}

Object assemble_by_scanning(std::vector<Value>::iterator first, std::vector<Value>::iterator last,
                            std::size_t count) {
  Object object;
  object.reserve(count);
  for (auto it = first; it != last; it += 2) {
    std::string& name = it->as_string();
    Member* existing = nullptr;
    for (Member& member : object) {
      if (member.first == name) {
        existing = &member;
        break;
      }
    }
    place(object, existing, name, it[1]);
  }
  return object;
}

// Open addressing with linear probing; a slot holds a member's position plus
// one, or zero when free.
Object assemble_by_hashing(std::vector<Value>::iterator first, std::vector<Value>::iterator last,
                           std::size_t count, std::vector<std::uint32_t>& slots) {
  // At least twice the count, so probing always meets a free slot: 17 pairs give 64 slots. A power
  // of two lets the mask wrap positions.
  std::size_t capacity = 1;
  while (capacity < 2 * count) capacity *= 2;
  const std::size_t mask = capacity - 1;
  // Clears positions left by an earlier object.
  slots.assign(capacity, 0);
  Object object;
  object.reserve(count);
  const std::hash<std::string_view> hash;
  for (auto it = first; it != last; it += 2) {
    std::string& name = it->as_string();
    std::size_t slot = hash(name) & mask;
    Member* existing = nullptr;
    while (slots[slot] != 0) {
      Member& member = object[slots[slot] - 1];
      if (member.first == name) {
        existing = &member;
        break;
      }
      slot = (slot + 1) & mask;
    }
    // Must precede the call to place: size() + 1 is the coming member's position plus one.
    if (existing == nullptr) slots[slot] = static_cast<std::uint32_t>(object.size() + 1);
    place(object, existing, name, it[1]);
  }
  return object;
}

}  // namespace

Object assemble_object(std::vector<Value>::iterator first, std::vector<Value>::iterator last,
                       std::vector<std::uint32_t>& slots) {
  const auto count = static_cast<std::size_t>(last - first) / 2;
  if (count <= kScanLimit) return assemble_by_scanning(first, last, count);
  return assemble_by_hashing(first, last, count, slots);
}

}  // namespace json::detail
