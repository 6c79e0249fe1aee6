// Reads one JSON text: standard JSON plus the words NaN, Infinity and
// -Infinity. Only blank, TAB, LF and CR may stand around the value.
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "json/value.h"
#include "json/workspace.h"

namespace json {

class ParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How raw text inside the JSON may be encoded: strict UTF-8, or WTF-8, which
// also holds lone surrogates (the form text from a UTF-16 world arrives in).
enum class Encoding { utf8, wtf8 };

// Throws ParseError when `text` is not exactly one JSON value.
Value parse(std::string_view text, Encoding encoding, Workspace& workspace);
Value parse(std::string_view text, Encoding encoding = Encoding::utf8);

// Throws ParseError when `text` is not in `encoding`.
void check_encoding(std::string_view text, Encoding encoding);

// Reads a JSON text whose value will only be written, as parse does, but
// keeps it as the text itself (a JsonText) instead of building its values:
// the check finds where writing the text as it stands would differ from
// writing its values, and only there are the values built.
Value parse_to_pass_on(std::string text, Encoding encoding = Encoding::utf8);
// The same for a text whose encoding holds already: one check_encoding
// passed, or bytes made of such a text and ASCII.
Value pass_on_checked_text(std::string text, Encoding encoding);

// Reads a UTF-8 JSON text of which only a few members of the outermost
// object are used: those named in `read` become values, but for arrays and
// objects, of which a reader uses only the type, and which may be many
// times larger built than written; those, and those named in `passed_on`,
// are kept as parse_to_pass_on keeps a text; every other member is checked
// and dropped without being built, so that its size costs no memory. Where
// a name repeats, the last value counts. A value that is not an object is
// passed on whole. Where `first_dropped` is given, it receives the name of
// the first member dropped, if any, so that a strict reader can refuse it.
// Throws ParseError as parse does.
Value parse_members(std::string_view text, std::span<const std::string_view> read,
                    std::span<const std::string_view> passed_on, Workspace& workspace,
                    std::optional<std::string>* first_dropped = nullptr);
Value parse_members(std::string_view text, std::span<const std::string_view> read,
                    std::span<const std::string_view> passed_on,
                    std::optional<std::string>* first_dropped = nullptr);

namespace detail {
// parse, for text whose encoding has been checked already.
Value parse_valid_text(std::string_view text, Workspace& workspace);

// The text of a string that has been checked, given with its quotes.
std::string string_text(std::string_view quoted);
}  // namespace detail

}  // namespace json
