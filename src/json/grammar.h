// The one walk of the JSON grammar: standard JSON plus the words NaN,
// Infinity and -Infinity, read without recursion, each piece sent to a
// handler fixed at compile time, as event-based readers do. Building values
// (reader.cpp), checking and counting what writing would take (checker.h),
// picking an object's members (passed_on_reader.cpp) and writing checked
// text anew (json_text_writer.cpp) are handlers; the form, the error texts
// and their offsets are the grammar's alone.
//
// A handler has these members, called in the order of the text:
//   open(is_object, at)         '[' or '{' at `at`
//   close(is_object, after)     its end, `after` just past it
//   comma()                     between two elements or members
//   colon()                     after a member's name
//   word(word, at)              null, true, false, NaN, Infinity, -Infinity
//   number(text, integral)      a number; integral when it has neither
//                               fraction nor exponent
//   string_begins(is_name, quote)
//   run(p, end)                 takes the string's raw text from `p` on and
//                               returns where it stopped: at a quote, a
//                               backslash or a control character. It may
//                               take whole escapes of two bytes (\" \\ \b \f
//                               \n \r \t) as it goes, and then notes them
//                               itself.
//   escaped(code_point, backslash)
//                               an escape the run left, as its character (a
//                               surrogate pair as one, a lone surrogate as
//                               itself)
//   string_ends(is_name, after)
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "json/reader.h"
#include "json/u_escape_reading.h"

namespace json::detail {

enum class Word : unsigned char { null, true_word, false_word, nan, infinity, minus_infinity };

inline std::string_view word_text(Word word) {
  constexpr std::string_view kTexts[] = {"null", "true", "false", "NaN", "Infinity", "-Infinity"};
  return kTexts[static_cast<int>(word)];
}

inline bool is_blank(unsigned char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

inline const unsigned char* skip_blanks(const unsigned char* p, const unsigned char* end) {
  while (p != end && is_blank(*p)) ++p;
  return p;
}

// Whether each open container is an object, a bit per level: the first 64
// levels in a word, deeper ones in a vector that is only made for them.
class OpenContainers {
 public:
  bool empty() const { return depth_ == 0; }
  bool innermost_is_object() const {
    const std::size_t level = depth_ - 1;
    return level < 64 ? (near_ >> level & 1) != 0 : far_[level - 64];
  }
  void push(bool is_object) {
    if (depth_ < 64) {
      const std::uint64_t bit = std::uint64_t{1} << depth_;
      near_ = is_object ? near_ | bit : near_ & ~bit;
    } else {
      far_.push_back(is_object);
    }
    ++depth_;
  }
  void pop() {
    if (--depth_ >= 64) far_.pop_back();
  }

 private:
  std::size_t depth_ = 0;
  std::uint64_t near_ = 0;
  std::vector<bool> far_;
};

template <typename Handler>
class Grammar {
 public:
  Grammar(const unsigned char* begin, const unsigned char* end, Handler& handler)
      : begin_(begin), end_(end), handler_(handler) {}

  // Walks the value at `p`, where no blank may stand; returns just past it.
  const unsigned char* value(const unsigned char* p) {
    p_ = p;
    for (;;) {
      while (begin_value()) {
      }
      if (!after_value()) break;
    }
    return p_;
  }

  // Walks the whole text: one value, with blanks only around it.
  void text() {
    value(detail::skip_blanks(begin_, end_));
    skip_blanks();
    if (p_ != end_) fail("text after the value");
  }

 private:
  [[noreturn]] void fail(const char* what) const {
    throw ParseError(std::string(what) + " at offset " + std::to_string(p_ - begin_));
  }

  void skip_blanks() { p_ = detail::skip_blanks(p_, end_); }

  void expect(char c) {
    if (p_ == end_ || *p_ != static_cast<unsigned char>(c)) fail("unexpected character");
    ++p_;
  }

  void read_word(Word word) {
    const std::string_view text = word_text(word);
    if (static_cast<std::size_t>(end_ - p_) < text.size() ||
        std::memcmp(p_, text.data(), text.size()) != 0) {
      fail("unknown word");
    }
    handler_.word(word, p_);
    p_ += text.size();
  }

  // Reads one value, or opens a container; true when an element must follow.
  bool begin_value() {
    if (p_ == end_) fail("expected a value");
    switch (*p_) {
      case '[':
      case '{': {
        const bool is_object = *p_ == '{';
        handler_.open(is_object, p_);
        ++p_;
        skip_blanks();
        if (p_ != end_ && *p_ == (is_object ? '}' : ']')) {
          ++p_;
          handler_.close(is_object, p_);
          return false;
        }
        open_.push(is_object);
        if (is_object) read_name();
        return true;
      }
      case '"':
        read_string(false);
        return false;
      case 't':
        read_word(Word::true_word);
        return false;
      case 'f':
        read_word(Word::false_word);
        return false;
      case 'n':
        read_word(Word::null);
        return false;
      case 'N':
        read_word(Word::nan);
        return false;
      case 'I':
        read_word(Word::infinity);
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
      const bool is_object = open_.innermost_is_object();
      if (c == ',') {
        handler_.comma();
        skip_blanks();
        if (is_object) read_name();
        return true;
      }
      if (c != (is_object ? '}' : ']')) fail("expected ',' or the container's end");
      open_.pop();
      handler_.close(is_object, p_);
    }
    return false;
  }

  // A member's name and the colon after it, with the blanks around them.
  void read_name() {
    if (p_ == end_ || *p_ != '"') fail("unexpected character");
    read_string(true);
    skip_blanks();
    expect(':');
    handler_.colon();
    skip_blanks();
  }

  // A string from its opening quote on.
  void read_string(bool is_name) {
    handler_.string_begins(is_name, p_);
    ++p_;
    for (;;) {
      p_ = handler_.run(p_, end_);
      if (p_ == end_) fail("unterminated string");
      if (*p_ == '"') break;
      if (*p_ != '\\') fail("control character in string");
      read_escape();
    }
    ++p_;
    handler_.string_ends(is_name, p_);
  }

  // One escape, from its backslash.
  void read_escape() {
    const unsigned char* const backslash = p_++;
    if (p_ == end_) fail("unterminated escape");
    std::uint32_t code_point;
    switch (*p_++) {
      case '"':
        code_point = '"';
        break;
      case '\\':
        code_point = '\\';
        break;
      case '/':
        code_point = '/';
        break;
      case 'b':
        code_point = '\b';
        break;
      case 'f':
        code_point = '\f';
        break;
      case 'n':
        code_point = '\n';
        break;
      case 'r':
        code_point = '\r';
        break;
      case 't':
        code_point = '\t';
        break;
      case 'u': {
        if (end_ - p_ < 4) fail("truncated \\u escape");
        if (hex4(p_) < 0) fail("invalid \\u escape");
        // A high surrogate directly followed by an escaped low one is a
        // pair; a surrogate on its own is kept as it is.
        const EscapedCharacter character = read_u_escape(p_, end_);
        p_ += character.length;
        code_point = character.code_point;
        break;
      }
      default:
        fail("unknown escape");
    }
    handler_.escaped(code_point, backslash);
  }

  static bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

  void skip_digits() {
    while (p_ != end_ && is_digit(*p_)) ++p_;
  }

  void expect_digits() {
    if (p_ == end_ || !is_digit(*p_)) fail("invalid number");
    skip_digits();
  }

  void read_number() {
    const unsigned char* const start = p_;
    if (*p_ == '-') {
      ++p_;
      if (p_ != end_ && *p_ == 'I') {
        if (end_ - p_ < 8 || std::memcmp(p_, "Infinity", 8) != 0) fail("unknown word");
        handler_.word(Word::minus_infinity, start);
        p_ += 8;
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
    handler_.number(std::string_view(reinterpret_cast<const char*>(start),
                                     static_cast<std::size_t>(p_ - start)),
                    integral);
  }

  const unsigned char* const begin_;
  const unsigned char* p_ = nullptr;
  const unsigned char* const end_;
  Handler& handler_;
  OpenContainers open_;
};

// Walks the value at `p` (no blank before it) of the text [begin, end) with
// `handler`; returns just past it. Throws ParseError with the offset from
// `begin`.
template <typename Handler>
const unsigned char* walk_value(const unsigned char* begin, const unsigned char* p,
                                const unsigned char* end, Handler& handler) {
  return Grammar<Handler>(begin, end, handler).value(p);
}

// Walks a whole JSON text with `handler`.
template <typename Handler>
void walk_text(const unsigned char* begin, const unsigned char* end, Handler& handler) {
  Grammar<Handler>(begin, end, handler).text();
}

}  // namespace json::detail
