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
#include "json/grammar.h"
#include "json/object_assembly.h"
#include "json/utf8_validation.h"
#include "text/utf8.h"

namespace json {
namespace {

const char* chars(const unsigned char* p) { return reinterpret_cast<const char*>(p); }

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

// Builds values from the grammar's pieces: finished values wait on
// `values_` (an object's as name, value, name, value...) until their
// container closes, and `frames_` records where each open container's
// elements begin.
class ValueBuilder {
 public:
  explicit ValueBuilder(Workspace& workspace)
      : workspace_(workspace),
        values_(workspace.values),
        frames_(workspace.frames),
        slots_(workspace.slots),
        scratch_(workspace.scratch) {
    workspace_.clear();
  }
  ValueBuilder(const ValueBuilder&) = delete;
  ValueBuilder& operator=(const ValueBuilder&) = delete;
  ~ValueBuilder() {
    workspace_.clear();
    workspace_.release_if_large();
  }

  Value take() { return std::move(values_.back()); }

  void open(bool is_object, const unsigned char*) {
    frames_.push_back({values_.size(), is_object});
  }

  void close(bool, const unsigned char*) {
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

  void comma() {}
  void colon() {}

  void word(detail::Word word, const unsigned char*) {
    switch (word) {
      case detail::Word::null:
        values_.emplace_back(nullptr);
        return;
      case detail::Word::true_word:
      case detail::Word::false_word:
        values_.emplace_back(word == detail::Word::true_word);
        return;
      case detail::Word::nan:
        values_.emplace_back(std::numeric_limits<double>::quiet_NaN());
        return;
      case detail::Word::infinity:
      case detail::Word::minus_infinity:
        values_.emplace_back(word == detail::Word::infinity
                                 ? std::numeric_limits<double>::infinity()
                                 : -std::numeric_limits<double>::infinity());
        return;
    }
  }

  void number(std::string_view text, bool integral) {
    if (integral) {
      values_.emplace_back(Integer{std::string(integer_digits(text))});
    } else {
      values_.emplace_back(detail::decimal_to_double(text));
    }
  }

  // A string without escapes is taken straight from the text; one with
  // escapes is put together in `scratch_` and copied once, at its final size.
  void string_begins(bool, const unsigned char*) { escaped_ = false; }

  // The text is known to be UTF-8, so only quotes, backslashes and control
  // characters need a look.
  const unsigned char* run(const unsigned char* p, const unsigned char* end) {
    const unsigned char* const stop = detail::find_stop(p, end);
    const std::string_view text(chars(p), static_cast<std::size_t>(stop - p));
    if (!escaped_) {
      plain_ = text;
    } else {
      text::append_wtf8(text, scratch_);
    }
    return stop;
  }

  void escaped(std::uint32_t code_point, const unsigned char*) {
    if (!escaped_) {
      scratch_.assign(plain_);
      escaped_ = true;
    }
    text::append_wtf8_code_point(code_point, scratch_);
  }

  // Into the value that keeps it: a short text is copied each time it is
  // moved.
  void string_ends(bool, const unsigned char*) {
    values_.emplace_back(std::string())
        .as_string()
        .assign(escaped_ ? std::string_view(scratch_) : plain_);
  }

 private:
  Workspace& workspace_;
  std::vector<Value>& values_;
  std::vector<Frame>& frames_;
  std::vector<std::uint32_t>& slots_;
  std::string& scratch_;
  std::string_view plain_;
  bool escaped_ = false;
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

std::string string_text(std::string_view quoted) {
  if (quoted.find('\\') == std::string_view::npos) {
    return std::string(quoted.substr(1, quoted.size() - 2));
  }
  return std::move(parse_valid_text(quoted).as_string());
}

Value parse_valid_text(std::string_view text) {
  thread_local Workspace workspace;
  ValueBuilder builder(workspace);
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  detail::walk_text(begin, begin + text.size(), builder);
  return builder.take();
}

}  // namespace detail

}  // namespace json
