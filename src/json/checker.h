// Checks JSON text without building its values: that it holds one
// well-formed value, and, when asked, what writing that value would take
// and whether the text can be written as it stands in its place. Both are
// handlers of the one grammar (grammar.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "json/byte_scan.h"
#include "json/counting_scan.h"
#include "json/grammar.h"
#include "json/string_writer.h"

namespace json::detail {

// Takes nothing from the text: the grammar alone checks its form.
struct FormOnly {
  void open(bool, const unsigned char*) {}
  void close(bool, const unsigned char*) {}
  void comma() {}
  void colon() {}
  void word(Word, const unsigned char*) {}
  void number(std::string_view, bool) {}
  void string_begins(bool, const unsigned char*) {}
  const unsigned char* run(const unsigned char* p, const unsigned char* end) {
    return find_stop(p, end);
  }
  void escaped(std::uint32_t, const unsigned char*) {}
  void string_ends(bool, const unsigned char*) {}
};

// A hash of the text of the name quoted from `quote` up to `after`, which
// holds an escape where `escaped`: two names with one text have one hash.
std::size_t name_hash(const unsigned char* quote, const unsigned char* after, bool escaped);

// Counts the bytes the writer writes for the value, and finds whether
// writing the text as it stands would differ from writing the values read
// from it: an object names a member twice (its values keep only the last),
// or an escaped surrogate stands beside a raw one (its value joins them into
// bytes that are no text). The names of the open objects wait on `names_`,
// each as a hash of its text, until their object closes: eight bytes a name,
// less than most members take in the text. Two names with one hash count as
// repeated: resolving the repeats (repeated_names.h) compares the names
// themselves.
class SizeCounter {
 public:
  // The text [begin, end): an escape looks at the bytes around it. A text
  // known to name no member twice is counted without its names.
  SizeCounter(const unsigned char* begin, const unsigned char* end, bool check_names = true)
      : begin_(begin), end_(end), check_names_(check_names) {}

  // Ready for another value of the same text.
  void reset() {
    written_ = 0;
    repeats_names_ = false;
    joins_surrogates_ = false;
    name_starts_.clear();
    names_.clear();
  }
  // Gives back the room the names took.
  void give_back_names() {
    std::vector<std::size_t>().swap(name_starts_);
    std::vector<std::size_t>().swap(names_);
  }

  std::size_t written_size() const { return written_; }
  bool repeats_names() const { return repeats_names_; }
  bool joins_surrogates() const { return joins_surrogates_; }

  void open(bool is_object, const unsigned char*) {
    written_ += 2;
    if (is_object && check_names_) name_starts_.push_back(names_.size());
  }
  void close(bool is_object, const unsigned char*) {
    if (is_object && check_names_) close_names();
  }
  void comma() { written_ += 2; }
  void colon() { written_ += 2; }
  void word(Word word, const unsigned char*) { written_ += word_text(word).size(); }
  void number(std::string_view text, bool integral);

  void string_begins(bool, const unsigned char* quote) {
    written_ += 2;
    escaped_ = false;
    quote_ = quote;
  }
  const unsigned char* run(const unsigned char* p, const unsigned char* end) {
    return scan_counting(p, end, written_, escaped_);
  }
  void escaped(std::uint32_t code_point, const unsigned char* backslash) {
    escaped_ = true;
    written_ += written_size_of_code_point(code_point);
    // Raw surrogates arrive only in WTF-8: one that meets an escaped one
    // joins it, in the values read, as the pair's character, which its text
    // does not spell: the values are built.
    if (text::is_surrogate(code_point)) check_raw_neighbour(code_point, backslash);
  }
  void string_ends(bool is_name, const unsigned char* after) {
    if (is_name && check_names_ && !repeats_names_) keep_name(after);
  }

 private:
  void check_raw_neighbour(std::uint32_t code_point, const unsigned char* backslash);
  void keep_name(const unsigned char* after);
  void close_names();

  const unsigned char* const begin_;
  const unsigned char* const end_;
  const bool check_names_;
  const unsigned char* quote_ = nullptr;
  std::size_t written_ = 0;
  bool escaped_ = false;
  bool repeats_names_ = false;
  bool joins_surrogates_ = false;
  std::vector<std::size_t> name_starts_;
  std::vector<std::size_t> names_;
};

// What SizeCounter found in a text.
struct TextUse {
  std::size_t written_size;
  bool repeats_names;
  bool joins_surrogates;

  explicit TextUse(const SizeCounter& counter)
      : written_size(counter.written_size()),
        repeats_names(counter.repeats_names()),
        joins_surrogates(counter.joins_surrogates()) {}
  // Whether the text can be written in place of its values.
  bool writes_as_text() const { return !repeats_names && !joins_surrogates; }
};

// Checks the whole text [begin, end), blanks around the value allowed, and
// counts it (without its names, for a text known to name no member twice).
// The bytes must have passed the whole-text UTF-8 (or WTF-8) check. Throws
// ParseError, with the offset from `begin`, when it is not one well-formed
// value.
TextUse check_text(const unsigned char* begin, const unsigned char* end, bool check_names = true);

}  // namespace json::detail
