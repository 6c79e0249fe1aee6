#include "text_units.h"

#include <cstdint>
#include <cstring>

namespace standin {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

struct Decoded {
  char32_t code_point;
  std::size_t length;  // 0: no valid sequence starts here
};

// The sequence at `pos`, which starts with a byte of at least 0x80.
// Surrogates encoded in three bytes are returned as they are.
Decoded decode(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  }
  if (length == 0 || pos + length > text.size()) return {kReplacement, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if (!is_continuation(byte(i))) return {kReplacement, 0};
    value = (value << 6) | (byte(i) & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF) return {kReplacement, 0};
  return {value, length};
}

// Decodes the sequence at `pos` and moves past it; anything malformed gives
// U+FFFD and moves on by one byte.
char32_t next_code_point(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  const Decoded decoded = decode(text, pos);
  pos += decoded.length == 0 ? 1 : decoded.length;
  return decoded.code_point;
}

// The end of the run of ASCII bytes from `pos`, eight bytes at a time.
std::size_t ascii_run_end(std::string_view text, std::size_t pos) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  while (pos + 8 <= text.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + pos, 8);
    if (word & kHighBits) break;
    pos += 8;
  }
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
  return pos;
}

// Writes the generalized UTF-8 form of `cp` at `out`; returns the end.
char* put_utf8(char* out, char32_t cp) {
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | (cp >> 6));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (cp >> 12));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (cp >> 18));
    *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

void append_utf8(std::string& out, char32_t cp) {
  char bytes[4];
  out.append(bytes, static_cast<std::size_t>(put_utf8(bytes, cp) - bytes));
}

char32_t joined(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Text written a unit at a time into room for the longest result, then cut
// to what was written: one allocation, no check per byte.
template <typename Write>
std::string written(std::size_t most_bytes, Write write) {
  std::string out(most_bytes, '\0');
  char* end = write(out.data());
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

// Copies `text` to a new text, except the sequences that `rewrite` changes:
// it looks at the non-ASCII sequence at `pos` and returns 0 to keep it as it
// is, or else the bytes it consumed after appending their new form. Valid
// sequences left as they are cost one check each; ASCII runs cost nothing.
template <typename Rewrite>
std::string rewritten(std::string_view text, std::size_t reserve, Rewrite rewrite) {
  std::string out;
  out.reserve(reserve);
  std::size_t copied = 0;
  std::size_t pos = ascii_run_end(text, 0);
  while (pos < text.size()) {
    const Decoded decoded = decode(text, pos);
    out.append(text.data() + copied, pos - copied);
    const std::size_t consumed = rewrite(text, pos, decoded, out);
    if (consumed == 0) out.append(text.data() + pos, decoded.length);
    pos += consumed == 0 ? decoded.length : consumed;
    copied = pos;
    pos = ascii_run_end(text, pos);
    // Runs of sequences kept as they are are copied in one piece.
    while (pos < text.size()) {
      const Decoded next = decode(text, pos);
      if (!rewrite.keeps(next)) break;
      pos = ascii_run_end(text, pos + next.length);
    }
  }
  out.append(text.data() + copied, text.size() - copied);
  return out;
}

}  // namespace

std::u16string utf16_from_utf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t cp = next_code_point(text, pos);
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string wtf8_from_utf16(std::u16string_view text) {
  return written(3 * text.size(), [&](char* out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char32_t unit = text[i];
      if (is_high_surrogate(unit) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
        out = put_utf8(out, joined(unit, text[++i]));
      } else {
        out = put_utf8(out, unit);
      }
    }
    return out;
  });
}

std::string cesu8_from_utf16(std::u16string_view text) {
  return written(3 * text.size(), [&](char* out) {
    for (const char16_t unit : text) out = put_utf8(out, unit);
    return out;
  });
}

// Only characters beyond U+FFFF (split into two surrogates) and malformed
// bytes (U+FFFD) change.
std::string cesu8_from_utf8(std::string_view text) {
  struct Split {
    bool keeps(const Decoded& decoded) const {
      return decoded.length != 0 && decoded.code_point < 0x10000;
    }
    std::size_t operator()(std::string_view, std::size_t, const Decoded& decoded,
                           std::string& out) const {
      if (keeps(decoded)) return 0;
      if (decoded.length == 0) {
        append_utf8(out, kReplacement);
        return 1;
      }
      append_utf8(out, 0xD800 + ((decoded.code_point - 0x10000) >> 10));
      append_utf8(out, 0xDC00 + ((decoded.code_point - 0x10000) & 0x3FF));
      return decoded.length;
    }
  };
  return rewritten(text, text.size() + text.size() / 8, Split{});
}

// Only surrogate pairs (joined into one character) and malformed bytes
// (U+FFFD) change.
std::string wtf8_from_utf8(std::string_view text) {
  struct Join {
    bool keeps(const Decoded& decoded) const {
      return decoded.length != 0 && !is_high_surrogate(decoded.code_point);
    }
    std::size_t operator()(std::string_view text, std::size_t pos, const Decoded& decoded,
                           std::string& out) const {
      if (keeps(decoded)) return 0;
      if (decoded.length == 0) {
        append_utf8(out, kReplacement);
        return 1;
      }
      const std::size_t after = pos + decoded.length;
      if (after < text.size()) {
        const Decoded next = decode(text, after);
        if (next.length != 0 && is_low_surrogate(next.code_point)) {
          append_utf8(out, joined(decoded.code_point, next.code_point));
          return decoded.length + next.length;
        }
      }
      return 0;
    }
  };
  return rewritten(text, text.size(), Join{});
}

}  // namespace standin
