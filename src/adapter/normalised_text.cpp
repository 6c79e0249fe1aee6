#include "adapter/normalised_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "json/byte_scan.h"
#include "json/grammar.h"

namespace sidecar {
namespace {

const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// Copies the frames' text, adding after each string value of a member named
// "rawText" a member "text": that string with every escape of CR or U+0003
// written \n. A handler of the JSON grammar, which finds the strings.
class TextAdder {
 public:
  TextAdder(std::string_view frames, std::string& out)
      : frames_(frames), begin_(bytes_of(frames)), out_(out) {}

  // Past the last text added: the rest is copied as it is.
  void finish() { out_.append(frames_, copied_); }

  void open(bool, const unsigned char*) { names_raw_text_ = false; }
  void close(bool, const unsigned char*) {}
  void comma() {}
  void colon() {}
  void word(json::detail::Word, const unsigned char*) { names_raw_text_ = false; }
  void number(std::string_view, bool) { names_raw_text_ = false; }
  void string_begins(bool is_name, const unsigned char* quote) {
    in_raw_text_ = !is_name && names_raw_text_;
    names_raw_text_ = false;
    if (is_name) name_quote_ = quote;
    if (in_raw_text_) {
      raw_quote_ = quote;
      line_ends_.clear();
    }
  }
  const unsigned char* run(const unsigned char* p, const unsigned char* end) {
    return json::detail::find_stop(p, end);
  }
  void escaped(std::uint32_t code_point, const unsigned char* backslash) {
    if (in_raw_text_ && (code_point == 0x0D || code_point == 0x03)) line_ends_.push_back(backslash);
  }
  void string_ends(bool is_name, const unsigned char* after) {
    if (is_name) {
      names_raw_text_ = text_between(name_quote_, after) == kRawTextKey;
    } else if (in_raw_text_) {
      add_text(after);
    }
  }

 private:
  std::string_view text_between(const unsigned char* from, const unsigned char* to) const {
    return frames_.substr(static_cast<std::size_t>(from - begin_),
                          static_cast<std::size_t>(to - from));
  }

  // The raw text, from `raw_quote_` to just before `after`, is copied with
  // what came before it, then written again normalised.
  void add_text(const unsigned char* after) {
    const auto end = static_cast<std::size_t>(after - begin_);
    out_.append(frames_, copied_, end - copied_).append(kTextKey);
    const unsigned char* from = raw_quote_;
    for (const unsigned char* backslash : line_ends_) {
      out_.append(text_between(from, backslash)).append("\\n");
      from = backslash + (backslash[1] == 'u' ? 6 : 2);
    }
    out_.append(text_between(from, after));
    copied_ = end;
  }

  static constexpr std::string_view kRawTextKey = "\"rawText\"";
  static constexpr std::string_view kTextKey = ",\"text\":";

  const std::string_view frames_;
  const unsigned char* const begin_;
  std::string& out_;
  std::size_t copied_ = 0;
  const unsigned char* name_quote_ = nullptr;
  const unsigned char* raw_quote_ = nullptr;
  bool names_raw_text_ = false;
  bool in_raw_text_ = false;
  std::vector<const unsigned char*> line_ends_;
};

}  // namespace

void normalise_line_ends(std::string& text) {
  // U+0003 is one byte in UTF-8, and no byte of a longer character is 0x03
  // or 0x0D.
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\r' || c == '\x03'; }, '\n');
}

std::string with_normalised_texts(std::string_view frames) {
  // Each added member is no longer than the "rawText" member it follows, so
  // twice the frames' size holds the result: room claimed once, of which only
  // the pages written are ever taken from the system.
  std::string out;
  out.reserve(2 * frames.size());
  TextAdder adder(frames, out);
  json::detail::walk_text(bytes_of(frames), bytes_of(frames) + frames.size(), adder);
  adder.finish();
  return out;
}

}  // namespace sidecar
