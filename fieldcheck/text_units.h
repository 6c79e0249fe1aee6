// Counting UTF-8 text the two ways the contract does: UTF-16 units, as
// Illustrator's positions count, and code points.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fieldcheck {

std::size_t utf16_length(std::string_view utf8);
std::size_t code_points(std::string_view utf8);
// The first `count` code points of `utf8`.
std::string first_code_points(std::string_view utf8, std::size_t count);
// Every CR and U+0003 turned into LF.
std::string normalised(std::string_view text);

}  // namespace fieldcheck
