// The readers that build only what is used: a text kept whole for passing
// on, and the chosen members of an object.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/checker.h"
#include "json/grammar.h"
#include "json/object_assembly.h"
#include "json/reader.h"
#include "json/repeated_names.h"
#include "json/utf8_validation.h"

namespace json {
namespace detail {

struct TextKeeper {
  static JsonText keep(std::string text, std::size_t written_size) {
    return JsonText(std::make_shared<const std::string>(std::move(text)), written_size);
  }
};

}  // namespace detail

namespace {

using detail::SizeCounter;
using detail::TextUse;
using detail::Word;

const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

std::string_view text_between(const unsigned char* from, const unsigned char* to) {
  return {reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from)};
}

// A value that was checked and counted, `text` its bytes (held in `owned`
// where the caller gives them, to be taken rather than copied): kept as that
// text where it writes as it stands; where only repeated names stand in the
// way, kept as the text of its values, resolved (which costs no more than
// the text); built otherwise.
Value pass_on(std::string_view text, const TextUse& use, Encoding encoding, Workspace& workspace,
              std::string* owned = nullptr) {
  if (use.writes_as_text()) {
    return detail::TextKeeper::keep(owned ? std::move(*owned) : std::string(text),
                                    use.written_size);
  }
  if (!use.joins_surrogates) {
    if (std::optional<std::string> resolved = detail::without_repeated_names(text)) {
      if (owned) std::string().swap(*owned);
      const TextUse counted =
          detail::check_text(bytes_of(*resolved), bytes_of(*resolved) + resolved->size(), false);
      return detail::TextKeeper::keep(std::move(*resolved), counted.written_size);
    }
  }
  return parse(text, encoding, workspace);
}

bool is_named(std::string_view name, std::span<const std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Walks an object, keeping the members it is asked for, in turn, as names
// and values, as the object's assembly takes them. Each member's value is
// told apart by its depth: it begins and ends at the first level inside the
// object. A value read is checked as it goes and built at its end; one
// passed on is counted as it goes; every other one is only checked.
class MemberPicker {
 public:
  MemberPicker(const unsigned char* begin, const unsigned char* end,
               std::span<const std::string_view> read, std::span<const std::string_view> passed_on,
               Workspace& workspace)
      : counter_(begin, end), read_(read), passed_on_(passed_on), workspace_(workspace) {
    kept_.reserve(2 * (read.size() + passed_on.size()));
  }

  std::vector<Value>& kept() { return kept_; }
  std::optional<std::string>& first_dropped() { return first_dropped_; }

  void open(bool is_object, const unsigned char* at) {
    if (depth_ == 1) value_begins(at, true);
    if (counting_) counter_.open(is_object, at);
    ++depth_;
  }
  void close(bool is_object, const unsigned char* after) {
    --depth_;
    if (counting_) counter_.close(is_object, after);
    if (depth_ == 1) value_ends(after);
  }
  void comma() {
    if (counting_) counter_.comma();
  }
  void colon() {
    if (counting_) counter_.colon();
  }
  void word(Word word, const unsigned char* at) {
    const bool member = depth_ == 1;
    if (member) value_begins(at, false);
    if (counting_) counter_.word(word, at);
    if (member) value_ends(at + detail::word_text(word).size());
  }
  void number(std::string_view text, bool integral) {
    const bool member = depth_ == 1;
    if (member) value_begins(bytes_of(text), false);
    if (counting_) counter_.number(text, integral);
    if (member) value_ends(bytes_of(text) + text.size());
  }
  void string_begins(bool is_name, const unsigned char* quote) {
    if (depth_ == 1) {
      if (is_name) {
        name_quote_ = quote;
        return;
      }
      value_begins(quote, false);
    }
    if (counting_) counter_.string_begins(is_name, quote);
  }
  const unsigned char* run(const unsigned char* p, const unsigned char* end) {
    return counting_ ? counter_.run(p, end) : detail::find_stop(p, end);
  }
  void escaped(std::uint32_t code_point, const unsigned char* backslash) {
    if (counting_) counter_.escaped(code_point, backslash);
  }
  void string_ends(bool is_name, const unsigned char* after) {
    if (depth_ == 1 && is_name) {
      name_ = detail::string_text(text_between(name_quote_, after));
      return;
    }
    if (counting_) counter_.string_ends(is_name, after);
    if (depth_ == 1) value_ends(after);
  }

 private:
  enum class Way { read, pass_on, skip };

  // Arrays and objects are passed on even when read: a reader uses only
  // their type, and built they may take many times their text.
  void value_begins(const unsigned char* at, bool is_container) {
    value_start_ = at;
    const bool read = is_named(name_, read_);
    way_ = read && !is_container                 ? Way::read
           : read || is_named(name_, passed_on_) ? Way::pass_on
                                                 : Way::skip;
    counting_ = way_ == Way::pass_on;
    if (counting_) counter_.reset();
    if (way_ == Way::skip && !first_dropped_) first_dropped_ = name_;
  }

  void value_ends(const unsigned char* after) {
    const std::string_view text = text_between(value_start_, after);
    if (way_ == Way::read) {
      kept_.emplace_back(name_);
      kept_.push_back(detail::parse_valid_text(text, workspace_));
    } else if (way_ == Way::pass_on) {
      kept_.emplace_back(name_);
      const TextUse use(counter_);
      // Before the value is copied: an object of many members may have
      // held a hash of each name.
      counter_.give_back_names();
      kept_.push_back(pass_on(text, use, Encoding::utf8, workspace_));
    }
    counting_ = false;
  }

  SizeCounter counter_;
  const std::span<const std::string_view> read_;
  const std::span<const std::string_view> passed_on_;
  Workspace& workspace_;
  std::vector<Value> kept_;
  std::optional<std::string> first_dropped_;
  std::size_t depth_ = 0;
  const unsigned char* name_quote_ = nullptr;
  std::string name_;
  const unsigned char* value_start_ = nullptr;
  Way way_ = Way::skip;
  bool counting_ = false;
};

}  // namespace

Value parse_to_pass_on(std::string text, Encoding encoding) {
  check_encoding(text, encoding);
  return pass_on_checked_text(std::move(text), encoding);
}

Value pass_on_checked_text(std::string text, Encoding encoding) {
  const TextUse use = detail::check_text(bytes_of(text), bytes_of(text) + text.size());
  Workspace workspace;
  return pass_on(text, use, encoding, workspace, &text);
}

Value parse_members(std::string_view text, std::span<const std::string_view> read,
                    std::span<const std::string_view> passed_on,
                    std::optional<std::string>* first_dropped) {
  Workspace workspace;
  return parse_members(text, read, passed_on, workspace, first_dropped);
}

Value parse_members(std::string_view text, std::span<const std::string_view> read,
                    std::span<const std::string_view> passed_on, Workspace& workspace,
                    std::optional<std::string>* first_dropped) {
  check_encoding(text, Encoding::utf8);
  const unsigned char* const begin = bytes_of(text);
  const unsigned char* const end = begin + text.size();
  const unsigned char* const first = detail::skip_blanks(begin, end);
  if (first == end || *first != '{') {
    // Checked before it is copied: a line that is no JSON costs no copy.
    const TextUse use = detail::check_text(begin, end);
    return pass_on(text, use, Encoding::utf8, workspace);
  }
  MemberPicker picker(begin, end, read, passed_on, workspace);
  detail::walk_text(begin, end, picker);
  if (first_dropped) *first_dropped = std::move(picker.first_dropped());
  return detail::assemble_object(picker.kept().begin(), picker.kept().end(), workspace.slots);
}

}  // namespace json
