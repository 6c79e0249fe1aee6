#include "json/checker.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/byte_scan.h"
#include "json/counting_scan.h"
#include "json/double_text.h"
#include "json/object_assembly.h"
#include "json/reader.h"
#include "json/string_writer.h"
#include "json/utf8.h"

namespace json::detail {
namespace {

// Walks the value without recursion; `open_` holds whether each open
// container is an object, a bit per level, so that deep nesting costs
// little. With Check::form_and_use, the names of the open objects wait on
// `names_`, each as a hash of its text, until their object closes: eight
// bytes a name, less than most members take in the text. Two names with one
// hash count as repeated: the values are then built, which writes the same.
class Checker {
 public:
  Checker(const unsigned char* begin, const unsigned char* p, const unsigned char* end, Check what)
      : begin_(begin), p_(p), end_(end), use_(what == Check::form_and_use) {}

  CheckedValue run() {
    for (;;) {
      while (begin_value()) {
      }
      if (!after_value()) break;
    }
    return {p_, written_, writes_as_text_};
  }

 private:
  [[noreturn]] void fail(const char* what) const {
    throw ParseError(std::string(what) + " at offset " + std::to_string(p_ - begin_));
  }

  void skip_blanks() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  void expect(char c) {
    if (p_ == end_ || *p_ != static_cast<unsigned char>(c)) fail("unexpected character");
    ++p_;
  }

  void expect_word(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::memcmp(p_, word.data(), word.size()) != 0) {
      fail("unknown word");
    }
    p_ += word.size();
    written_ += word.size();
  }

  // Checks one value, or opens a container; true when an element must follow.
  bool begin_value() {
    if (p_ == end_) fail("expected a value");
    switch (*p_) {
      case '[':
      case '{': {
        const bool is_object = *p_ == '{';
        ++p_;
        skip_blanks();
        written_ += 2;
        if (p_ != end_ && *p_ == (is_object ? '}' : ']')) {
          ++p_;
          return false;
        }
        open_.push_back(is_object);
        if (is_object) {
          if (use_) name_starts_.push_back(names_.size());
          read_name();
        }
        return true;
      }
      case '"':
        ++p_;
        read_string();
        return false;
      case 't':
        expect_word("true");
        return false;
      case 'f':
        expect_word("false");
        return false;
      case 'n':
        expect_word("null");
        return false;
      case 'N':
        expect_word("NaN");
        return false;
      case 'I':
        expect_word("Infinity");
        return false;
      default:
        read_number();
        return false;
    }
  }

  // After a value: closes the containers that end here; false once the
  // outermost value is complete, true when another element must follow.
  bool after_value() {
    while (!open_.empty()) {
      skip_blanks();
      if (p_ == end_) fail("unterminated container");
      const unsigned char c = *p_++;
      const bool is_object = open_.back();
      if (c == ',') {
        written_ += 2;
        skip_blanks();
        if (is_object) read_name();
        return true;
      }
      if (c != (is_object ? '}' : ']')) fail("expected ',' or the container's end");
      open_.pop_back();
      if (is_object && use_) close_names();
    }
    return false;
  }

  // A member's name and the colon after it, with the blanks around them.
  void read_name() {
    expect('"');
    const unsigned char* const start = p_;
    const bool escaped = read_string();
    if (use_ && writes_as_text_) {
      const std::hash<std::string_view> hash;
      names_.push_back(
          escaped ? hash(decoded(start - 1, p_))
                  : hash(std::string_view(chars(start), static_cast<std::size_t>(p_ - 1 - start))));
    }
    written_ += 2;
    skip_blanks();
    expect(':');
    skip_blanks();
  }

  static const char* chars(const unsigned char* p) { return reinterpret_cast<const char*>(p); }

  // The text of a checked string with escapes.
  static std::string decoded(const unsigned char* from, const unsigned char* to) {
    Value name =
        parse(std::string_view(chars(from), static_cast<std::size_t>(to - from)), Encoding::wtf8);
    return std::move(name.as_string());
  }

  // A repeated name in the object that closes makes its text unfit to be
  // written as it stands.
  void close_names() {
    const std::size_t first = name_starts_.back();
    name_starts_.pop_back();
    if (!writes_as_text_) return;
    const auto names = std::span(names_).subspan(first);
    if (names.size() <= kScanLimit) {
      for (std::size_t i = 1; i < names.size() && writes_as_text_; ++i) {
        writes_as_text_ = std::find(names.begin(), names.begin() + i, names[i]) ==
                          names.begin() + static_cast<std::ptrdiff_t>(i);
      }
    } else {
      std::sort(names.begin(), names.end());
      writes_as_text_ = std::adjacent_find(names.begin(), names.end()) == names.end();
    }
    names_.resize(first);
  }

  // The rest of a string after its opening quote; true when it holds an
  // escape.
  bool read_string() {
    written_ += 2;
    bool escaped = false;
    for (;;) {
      p_ = use_ ? scan_counting(p_, end_, written_, escaped) : find_stop<Stop::reader>(p_, end_);
      if (p_ == end_) fail("unterminated string");
      if (*p_ == '"') {
        ++p_;
        return escaped;
      }
      if (*p_ != '\\') fail("control character in string");
      read_escape();
      escaped = true;
    }
  }

  // One escape, from its backslash.
  void read_escape() {
    const unsigned char* const backslash = p_++;
    if (p_ == end_) fail("unterminated escape");
    const unsigned char c = *p_++;
    switch (c) {
      case '/':
        ++written_;
        return;
      case '"':
      case '\\':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        written_ += 2;
        return;
      case 'u':
        break;
      default:
        fail("unknown escape");
    }
    if (end_ - p_ < 4) fail("truncated \\u escape");
    if (hex4(p_) < 0) fail("invalid \\u escape");
    const EscapedCharacter character = read_u_escape(p_, end_);
    p_ += character.length;
    const std::uint32_t code_point = character.code_point;
    written_ += written_size_of_code_point(code_point);
    // Raw surrogates arrive only in WTF-8: one that meets an escaped one
    // joins it, in the values read, as the pair's character, which its text
    // does not spell: the values are built.
    if (text::is_low_surrogate(code_point) && backslash - begin_ >= 3 && backslash[-3] == 0xED &&
        backslash[-2] >= 0xA0 && backslash[-2] <= 0xAF) {
      writes_as_text_ = false;
    }
    if (text::is_high_surrogate(code_point) && end_ - p_ >= 2 && p_[0] == 0xED && p_[1] >= 0xB0) {
      writes_as_text_ = false;
    }
  }

  void skip_digits() {
    while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
  }

  void expect_digits() {
    if (p_ == end_ || *p_ < '0' || *p_ > '9') fail("invalid number");
    skip_digits();
  }

  void read_number() {
    const unsigned char* start = p_;
    if (*p_ == '-') {
      ++p_;
      if (p_ != end_ && *p_ == 'I') {
        expect_word("Infinity");
        ++written_;
        return;
      }
    }
    if (p_ != end_ && *p_ == '0') {
      ++p_;
    } else {
      expect_digits();
    }
    bool integral = true;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      expect_digits();
      integral = false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      expect_digits();
      integral = false;
    }
    if (!use_) return;
    const std::string_view text(chars(start), static_cast<std::size_t>(p_ - start));
    if (integral) {
      written_ += integer_digits(text).size();
    } else {
      char number[kNumberRoom];
      written_ += static_cast<std::size_t>(put_number(decimal_to_double(text), number) - number);
    }
  }

  const unsigned char* const begin_;
  const unsigned char* p_;
  const unsigned char* const end_;
  const bool use_;
  std::size_t written_ = 0;
  bool writes_as_text_ = true;
  std::vector<bool> open_;
  std::vector<std::size_t> name_starts_;
  std::vector<std::size_t> names_;
};

}  // namespace

CheckedValue check_value(const unsigned char* begin, const unsigned char* p,
                         const unsigned char* end, Check what) {
  return Checker(begin, p, end, what).run();
}

}  // namespace json::detail
