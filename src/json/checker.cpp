/*
 * Measures, in one walk of the grammar, what a JSON text takes once written and whether it can
 * stand in for its values. The walk drives a SizeCounter, which adds up bytes and stacks name
 * hashes per open object. Closing an object checks its own hashes and drops them, leaving the
 * outer object's in place.
 */
#include "json/checker.h"

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <utility>

#include "json/double_text.h"
#include "json/object_assembly.h"
#include "json/reader.h"
#include "json/value.h"

namespace json::detail {
namespace {

const char* chars(const unsigned char* p) { return reinterpret_cast<const char*>(p); }

}  // namespace

void SizeCounter::number(std::string_view text, bool integral) {
  char room[kNumberRoom];
  written_ += written_number(text, integral, room).size();
}

void SizeCounter::check_raw_neighbour(std::uint32_t code_point, const unsigned char* backslash) {
  const unsigned char* const after = backslash + 6;
  if (text::is_low_surrogate(code_point) && backslash - begin_ >= 3 && backslash[-3] == 0xED &&
      backslash[-2] >= 0xA0 && backslash[-2] <= 0xAF) {
    joins_surrogates_ = true;
  }
  if (text::is_high_surrogate(code_point) && end_ - after >= 2 && after[0] == 0xED &&
      after[1] >= 0xB0) {
    joins_surrogates_ = true;
  }
}

std::size_t name_hash(const unsigned char* quote, const unsigned char* after, bool escaped) {
  const std::hash<std::string_view> hash;
  const std::string_view quoted(chars(quote), static_cast<std::size_t>(after - quote));
  return escaped ? hash(string_text(quoted)) : hash(quoted.substr(1, quoted.size() - 2));
}

void SizeCounter::keep_name(const unsigned char* after) {
  names_.push_back(name_hash(quote_, after, escaped_));
}

// A repeated name in the object that closes makes its text unfit to be
// written as it stands.
void SizeCounter::close_names() {
  // Popped even when a repeat is already known, to stay paired with open().
  const std::size_t first = name_starts_.back();
  name_starts_.pop_back();
  if (repeats_names_) return;
  const auto names = std::span(names_).subspan(first);
  if (names.size() <= kScanLimit) {
    for (std::size_t i = 1; i < names.size() && !repeats_names_; ++i) {
      repeats_names_ = std::find(names.begin(), names.begin() + i, names[i]) !=
                       names.begin() + static_cast<std::ptrdiff_t>(i);
    }
  } else {
    // Sorting may reorder freely: the span holds only this object's hashes, dropped below.
    std::sort(names.begin(), names.end());
    repeats_names_ = std::adjacent_find(names.begin(), names.end()) != names.end();
  }
  names_.resize(first);
}

TextUse check_text(const unsigned char* begin, const unsigned char* end, bool check_names) {
  SizeCounter counter(begin, end, check_names);
  walk_text(begin, end, counter);
  return TextUse(counter);
}

}  // namespace json::detail
