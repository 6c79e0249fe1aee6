// The readers that build only what is used: a text kept whole for passing
// on, and the chosen members of an object.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "json/checker.h"
#include "json/object_assembly.h"
#include "json/reader.h"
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

using detail::Check;
using detail::CheckedValue;

const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

std::string_view text_between(const unsigned char* from, const unsigned char* to) {
  return {reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from)};
}

const unsigned char* skip_blanks(const unsigned char* p, const unsigned char* end) {
  while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
  return p;
}

void require_encoding(std::string_view text, Encoding encoding) {
  if (!detail::is_valid_text(bytes_of(text), text.size(), encoding == Encoding::wtf8)) {
    throw ParseError("invalid UTF-8");
  }
}

[[noreturn]] void fail(const char* what, const unsigned char* begin, const unsigned char* at) {
  throw ParseError(std::string(what) + " at offset " + std::to_string(at - begin));
}

// The value `checked` found in `text`: kept as text where it writes as it
// stands, built otherwise.
Value pass_on(std::string text, const CheckedValue& checked, Encoding encoding) {
  if (!checked.writes_as_text) return parse(text, encoding);
  return detail::TextKeeper::keep(std::move(text), checked.written_size);
}

bool is_named(std::string_view name, std::span<const std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

Value parse_to_pass_on(std::string text, Encoding encoding) {
  require_encoding(text, encoding);
  const unsigned char* const begin = bytes_of(text);
  const unsigned char* const end = begin + text.size();
  const CheckedValue checked =
      detail::check_value(begin, skip_blanks(begin, end), end, Check::form_and_use);
  if (skip_blanks(checked.end, end) != end) fail("text after the value", begin, checked.end);
  return pass_on(std::move(text), checked, encoding);
}

Value parse_members(std::string_view text, std::span<const std::string_view> read,
                    std::span<const std::string_view> passed_on) {
  require_encoding(text, Encoding::utf8);
  const unsigned char* const begin = bytes_of(text);
  const unsigned char* const end = begin + text.size();
  const unsigned char* p = skip_blanks(begin, end);
  if (p == end || *p != '{') {
    // Checked before it is copied: a line that is no JSON costs no copy.
    const CheckedValue checked = detail::check_value(begin, p, end, Check::form_and_use);
    if (skip_blanks(checked.end, end) != end) fail("text after the value", begin, checked.end);
    return pass_on(std::string(text), checked, Encoding::utf8);
  }

  auto check = [&](const unsigned char* at, Check what) {
    return detail::check_value(begin, at, end, what);
  };
  // The names and values kept, in turn, as the object's assembly takes them.
  std::vector<Value> kept;
  kept.reserve(2 * (read.size() + passed_on.size()));
  p = skip_blanks(p + 1, end);
  if (p != end && *p == '}') {
    ++p;
  } else {
    for (;;) {
      if (p == end || *p != '"') fail("expected a member's name", begin, p);
      const unsigned char* const name_end = check(p, Check::form).end;
      const std::string_view quoted = text_between(p, name_end);
      const std::string name = quoted.find('\\') == std::string_view::npos
                                   ? std::string(quoted.substr(1, quoted.size() - 2))
                                   : detail::parse_valid_text(quoted).as_string();
      p = skip_blanks(name_end, end);
      if (p == end || *p != ':') fail("expected ':'", begin, p);
      p = skip_blanks(p + 1, end);
      const bool is_container = p != end && (*p == '[' || *p == '{');
      if (is_named(name, read) && !is_container) {
        const unsigned char* const value_end = check(p, Check::form).end;
        kept.emplace_back(name);
        kept.push_back(detail::parse_valid_text(text_between(p, value_end)));
        p = value_end;
      } else if (is_named(name, read) || is_named(name, passed_on)) {
        const CheckedValue checked = check(p, Check::form_and_use);
        kept.emplace_back(name);
        kept.push_back(pass_on(std::string(text_between(p, checked.end)), checked, Encoding::utf8));
        p = checked.end;
      } else {
        p = check(p, Check::form).end;
      }
      p = skip_blanks(p, end);
      if (p != end && *p == ',') {
        p = skip_blanks(p + 1, end);
        continue;
      }
      if (p == end || *p != '}') fail("expected ',' or the object's end", begin, p);
      ++p;
      break;
    }
  }
  if (skip_blanks(p, end) != end) fail("text after the value", begin, p);
  std::vector<std::uint32_t> slots;
  return detail::assemble_object(kept.begin(), kept.end(), slots);
}

}  // namespace json
