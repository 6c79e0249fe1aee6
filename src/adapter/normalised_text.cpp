#include "adapter/normalised_text.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace {

constexpr std::string_view kRawTextKey = "\"rawText\"";
constexpr std::string_view kTextKey = ",\"text\":";

// Where the string that opens at `open` (a quote) ends, past its closing
// quote; the end of `json` when it never closes. Texts are long and escapes
// few, so the scan looks for quotes alone, and a quote after an odd number of
// backslashes is one of the text's.
std::size_t string_end(std::string_view json, std::size_t open) {
  std::size_t at = open + 1;
  for (;;) {
    at = json.find('"', at);
    if (at == std::string_view::npos) return json.size();
    std::size_t backslashes = 0;
    while (json[at - 1 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return at + 1;
    ++at;
  }
}

std::size_t skip_blanks(std::string_view json, std::size_t at) {
  while (at < json.size() &&
         (json[at] == ' ' || json[at] == '\t' || json[at] == '\n' || json[at] == '\r')) {
    ++at;
  }
  return at;
}

struct Span {
  std::size_t begin;
  std::size_t end;
};

// The next value of a member "rawText" from `from` on, quotes included.
std::optional<Span> next_raw_text(std::string_view json, std::size_t from) {
  for (std::size_t open = json.find('"', from); open != std::string_view::npos;
       open = json.find('"', from)) {
    from = string_end(json, open);
    if (json.substr(open, from - open) != kRawTextKey) continue;
    const std::size_t colon = skip_blanks(json, from);
    if (colon >= json.size() || json[colon] != ':') continue;
    const std::size_t value = skip_blanks(json, colon + 1);
    if (value >= json.size() || json[value] != '"') continue;
    return Span{value, string_end(json, value)};
  }
  return std::nullopt;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// How long the escape at the start of `escape` is, and whether it stands for
// CR or U+0003.
std::pair<std::size_t, bool> read_escape(std::string_view escape) {
  if (escape.size() < 2) return {escape.size(), false};
  if (escape[1] == 'r') return {2, true};
  if (escape[1] != 'u' || escape.size() < 6) return {2, false};
  int code = 0;
  for (std::size_t i = 2; i < 6; ++i) {
    const int digit = hex_digit(escape[i]);
    if (digit < 0) return {2, false};
    code = code * 16 + digit;
  }
  return {6, code == 0x0D || code == 0x03};
}

// Appends the JSON string `string` (quotes included) with every CR and
// U+0003 written \n: the same text normalised.
void append_normalised(std::string& out, std::string_view string) {
  std::size_t copied = 0;
  for (std::size_t at = string.find('\\'); at != std::string_view::npos;
       at = string.find('\\', at)) {
    const auto [length, line_end] = read_escape(string.substr(at, 6));
    if (line_end) {
      out.append(string, copied, at - copied).append("\\n");
      copied = at + length;
    }
    at += length;
  }
  out.append(string, copied);
}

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
  std::size_t copied = 0;
  for (auto text = next_raw_text(frames, 0); text; text = next_raw_text(frames, text->end)) {
    out.append(frames, copied, text->end - copied).append(kTextKey);
    append_normalised(out, frames.substr(text->begin, text->end - text->begin));
    copied = text->end;
  }
  out.append(frames, copied);
  return out;
}
