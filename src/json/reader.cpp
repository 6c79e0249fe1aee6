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

// Builds values from the grammar's pieces: finished values wait on
// `values_` (an object's as name, value, name, value...) until their
// container closes, and `frames_` records where each open container's
// elements begin. Its stacks are the workspace's, emptied again when it is
// done.
class ValueBuilder {
 public:
  explicit ValueBuilder(Workspace& workspace)
      : workspace_(workspace),
        values_(workspace.values),
        frames_(workspace.open_reads),
        slots_(workspace.slots),
        scratch_(workspace.scratch) {
    clear();
  }
  ValueBuilder(const ValueBuilder&) = delete;
  ValueBuilder& operator=(const ValueBuilder&) = delete;
  ~ValueBuilder() {
    clear();
    workspace_.give_back_built_room();
  }

  Value take() { return std::move(values_.back()); }

  void open(bool is_object, const unsigned char*) {
    frames_.push_back({values_.size(), is_object});
  }

  void close(bool, const unsigned char*) {
    const detail::OpenRead frame = frames_.back();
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
  // escapes is put together in `scratch_` and copied once, at its final size,
  // or, when long, taken whole: a long text is then held once, not twice.
  void string_begins(bool, const unsigned char*) { escaped_ = false; }

  // The text is known to be UTF-8, so only quotes, backslashes and control
  // characters need a look.
  const unsigned char* run(const unsigned char* p, const unsigned char* end) {
    const unsigned char* const stop = detail::find_stop(p, end);
    const std::string_view text(chars(p), static_cast<std::size_t>(stop - p));
    if (!escaped_) {
      plain_ = text;
    } else {
      // A long text grows no more by doubling, which would hold its old
      // and its new room at once: it takes room for the rest of the text,
      // which holds it whole.
      if (scratch_.size() >= kLongText && scratch_.capacity() - scratch_.size() < text.size()) {
        scratch_.reserve(scratch_.size() + static_cast<std::size_t>(end - p));
      }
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
    std::string& text = values_.emplace_back(std::string()).as_string();
    if (!escaped_) {
      text.assign(plain_);
    } else if (scratch_.size() < kLongText) {
      text.assign(scratch_);
    } else {
      text = std::exchange(scratch_, std::string());
    }
  }

 private:
  static constexpr std::size_t kLongText = std::size_t{1} << 16;

  void clear() {
    values_.clear();
    frames_.clear();
  }

  Workspace& workspace_;
  std::vector<Value>& values_;
  std::vector<detail::OpenRead>& frames_;
  std::vector<std::uint32_t>& slots_;
  std::string& scratch_;
  std::string_view plain_;
  bool escaped_ = false;
};

}  // namespace

void check_encoding(std::string_view text, Encoding encoding) {
  if (!detail::is_valid_text(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                             encoding == Encoding::wtf8)) {
    throw ParseError("invalid UTF-8");
  }
}

Value parse(std::string_view text, Encoding encoding, Workspace& workspace) {
  // Checked whole, at once, so that strings can be taken as they stand.
  check_encoding(text, encoding);
  return detail::parse_valid_text(text, workspace);
}

Value parse(std::string_view text, Encoding encoding) {
  Workspace workspace;
  return parse(text, encoding, workspace);
}

namespace detail {

std::string string_text(std::string_view quoted) {
  if (quoted.find('\\') == std::string_view::npos) {
    return std::string(quoted.substr(1, quoted.size() - 2));
  }
  Workspace workspace;
  return std::move(parse_valid_text(quoted, workspace).as_string());
}

Value parse_valid_text(std::string_view text, Workspace& workspace) {
  ValueBuilder builder(workspace);
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  detail::walk_text(begin, begin + text.size(), builder);
  return builder.take();
}

}  // namespace detail

}  // namespace json
