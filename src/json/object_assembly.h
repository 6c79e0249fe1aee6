// Turns the names and values the reader collected for one object into an
// Object, resolving repeated names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "json/value.h"

namespace json::detail {

// Up to this many names, finding a repeated one by comparing each pair beats
// hashing or sorting them.
constexpr std::size_t kScanLimit = 16;

// [first, last) alternates names (strings) and values; both are moved from.
// Where a name repeats, the last value counts and stays where the name first
// stood. `slots` is scratch space reused between calls.
Object assemble_object(std::vector<Value>::iterator first, std::vector<Value>::iterator last,
                       std::vector<std::uint32_t>& slots);

}  // namespace json::detail
