#include "json/reader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "json/byte_scan.h"
#include "json/double_text.h"
#include "json/object_assembly.h"
#include "json/utf8.h"
#include "json/utf8_validation.h"

namespace json {
namespace {

const char* chars(const unsigned char* p) { return reinterpret_cast<const char*>(p); }

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// An open container while it is read: where its elements begin on the
// stack of finished values.
struct Frame {
  std::size_t start;
  bool is_object;
};

// What reading needs besides the text. Each thread keeps one from one parse
// to the next, so that reading a request line allocates only for the value
// it makes. After each parse, the values, slots and scratch text that grew
// beyond a mebibyte are let go; the frames, one per open container, stay.
struct Workspace {
  std::vector<Value> values;
  std::vector<Frame> frames;
  std::vector<std::uint32_t> slots;
  std::string scratch;

  void clear() {
    values.clear();
    frames.clear();
  }
  void release_if_large() {
    constexpr std::size_t kLargeBytes = 1 << 20;
    if (values.capacity() * sizeof(Value) > kLargeBytes) values = {};
    if (slots.capacity() * sizeof(std::uint32_t) > kLargeBytes) slots = {};
    if (scratch.capacity() > kLargeBytes) scratch = {};
  }
};

// Reads without recursion: finished values wait on `values_` (an object's as
// name, value, name, value...) until their container closes, and `frames_`
// records where each open container's elements begin.
class Parser {
 public:
  Parser(std::string_view text, Workspace& workspace)
      : begin_(reinterpret_cast<const unsigned char*>(text.data())),
        p_(begin_),
        end_(begin_ + text.size()),
        workspace_(workspace),
        values_(workspace.values),
        frames_(workspace.frames),
        slots_(workspace.slots),
        scratch_(workspace.scratch) {
    workspace_.clear();
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  ~Parser() {
    workspace_.clear();
    workspace_.release_if_large();
  }

  Value run() {
    skip_blanks();
    for (;;) {
      while (begin_value()) {
      }
      if (!after_value()) break;
    }
    skip_blanks();
    if (p_ != end_) fail("text after the value");
    return std::move(values_.back());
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
  }

  // Reads one value, or opens a container; true when an element must follow.
  bool begin_value() {
    if (p_ == end_) fail("expected a value");
    switch (*p_) {
      case '[':
        ++p_;
        skip_blanks();
        if (p_ != end_ && *p_ == ']') {
          ++p_;
          values_.emplace_back(Array{});
          return false;
        }
        frames_.push_back({values_.size(), false});
        return true;
      case '{':
        ++p_;
        skip_blanks();
        if (p_ != end_ && *p_ == '}') {
          ++p_;
          values_.emplace_back(Object{});
          return false;
        }
        frames_.push_back({values_.size(), true});
        read_name();
        return true;
      case '"':
        ++p_;
        read_string(values_.emplace_back(std::string()).as_string());
        return false;
      case 't':
        expect_word("true");
        values_.emplace_back(true);
        return false;
      case 'f':
        expect_word("false");
        values_.emplace_back(false);
        return false;
      case 'n':
        expect_word("null");
        values_.emplace_back(nullptr);
        return false;
      case 'N':
        expect_word("NaN");
        values_.emplace_back(std::numeric_limits<double>::quiet_NaN());
        return false;
      case 'I':
        expect_word("Infinity");
        values_.emplace_back(std::numeric_limits<double>::infinity());
        return false;
      default:
        read_number();
        return false;
    }
  }

  // After a value: closes the containers that end here; false once the
  // outermost value is complete, true when another element must follow.
  bool after_value() {
    while (!frames_.empty()) {
      skip_blanks();
      if (p_ == end_) fail("unterminated container");
      const unsigned char c = *p_++;
      const bool is_object = frames_.back().is_object;
      if (c == ',') {
        skip_blanks();
        if (is_object) read_name();
        return true;
      }
      if (c != (is_object ? '}' : ']')) fail("expected ',' or the container's end");
      close_container();
    }
    return false;
  }

  // A member's name and the colon after it, with the blanks around them.
  void read_name() {
    expect('"');
    read_string(values_.emplace_back(std::string()).as_string());
    skip_blanks();
    expect(':');
    skip_blanks();
  }

  void close_container() {
    const Frame frame = frames_.back();
    frames_.pop_back();
    const auto first = values_.begin() + static_cast<std::ptrdiff_t>(frame.start);
    Value container =
        frame.is_object
            ? Value(detail::assemble_object(first, values_.end(), slots_))
            : Value(Array(std::make_move_iterator(first), std::make_move_iterator(values_.end())));
    values_.erase(first, values_.end());
    values_.push_back(std::move(container));
  }

  // The rest of a string whose opening quote has been read, into `text`
  // where it will stay: a short text is copied each time it is moved. The
  // text is known to be UTF-8, so only quotes, backslashes and control
  // characters need a look; a string with escapes is put together in
  // `scratch_` and copied once, at its final size.
  void read_string(std::string& text) {
    const unsigned char* run = p_;
    p_ = detail::find_stop<detail::Stop::reader>(p_, end_);
    if (p_ != end_ && *p_ == '"') {
      text.assign(chars(run), chars(p_));
      ++p_;
      return;
    }
    scratch_.assign(chars(run), chars(p_));
    for (;;) {
      if (p_ == end_) fail("unterminated string");
      if (*p_ == '"') {
        ++p_;
        text = scratch_;
        return;
      }
      if (*p_ != '\\') fail("control character in string");
      ++p_;
      read_escape(scratch_);
      run = p_;
      p_ = detail::find_stop<detail::Stop::reader>(p_, end_);
      text::append_wtf8(std::string_view(chars(run), static_cast<std::size_t>(p_ - run)), scratch_);
    }
  }

  // One escape after its backslash.
  void read_escape(std::string& text) {
    if (p_ == end_) fail("unterminated escape");
    const unsigned char c = *p_++;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        text += static_cast<char>(c);
        return;
      case 'b':
        text += '\b';
        return;
      case 'f':
        text += '\f';
        return;
      case 'n':
        text += '\n';
        return;
      case 'r':
        text += '\r';
        return;
      case 't':
        text += '\t';
        return;
      case 'u':
        break;
      default:
        fail("unknown escape");
    }
    if (end_ - p_ < 4) fail("truncated \\u escape");
    if (detail::hex4(p_) < 0) fail("invalid \\u escape");
    // A high surrogate directly followed by a low one, escaped or raw, is a
    // pair; a surrogate on its own is kept as it is.
    const detail::EscapedCharacter character = detail::read_u_escape(p_, end_);
    p_ += character.length;
    text::append_wtf8_code_point(character.code_point, text);
  }

  void skip_digits() {
    while (p_ != end_ && is_digit(*p_)) ++p_;
  }

  void expect_digits() {
    if (p_ == end_ || !is_digit(*p_)) fail("invalid number");
    skip_digits();
  }

  void read_number() {
    const unsigned char* start = p_;
    if (*p_ == '-') {
      ++p_;
      if (p_ != end_ && *p_ == 'I') {
        expect_word("Infinity");
        values_.emplace_back(-std::numeric_limits<double>::infinity());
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
    const std::string_view text(reinterpret_cast<const char*>(start),
                                static_cast<std::size_t>(p_ - start));
    if (!integral) {
      values_.emplace_back(detail::decimal_to_double(text));
    } else {
      values_.emplace_back(Integer{std::string(integer_digits(text))});
    }
  }

  const unsigned char* const begin_;
  const unsigned char* p_;
  const unsigned char* const end_;
  Workspace& workspace_;
  std::vector<Value>& values_;
  std::vector<Frame>& frames_;
  std::vector<std::uint32_t>& slots_;
  std::string& scratch_;
};

}  // namespace

Value parse(std::string_view text, Encoding encoding) {
  // Checked whole, at once, so that strings can be taken as they stand.
  if (!detail::is_valid_text(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                             encoding == Encoding::wtf8)) {
    throw ParseError("invalid UTF-8");
  }
  return detail::parse_valid_text(text);
}

namespace detail {

Value parse_valid_text(std::string_view text) {
  thread_local Workspace workspace;
  return Parser(text, workspace).run();
}

}  // namespace detail

}  // namespace json
