// Long texts reach the codec's block-at-a-time paths, which short ones never
// do: each is checked against a plain character-by-character model.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "json/expansion_seam.h"
#include "json/plain_expansion.h"
#include "json/reader.h"
#include "json/string_writer.h"
#include "json/utf8_validation.h"
#include "json/writer.h"

namespace {

using json::detail::Expansion;
using json::detail::Utf8Check;

// Strict UTF-8, the plain way.
bool model_is_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC2 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    if (length == 0 || i + length > text.size()) return false;
    std::uint32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code_point = code_point << 6 | (next & 0x3F);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < smallest[length] || code_point > 0x10FFFF) return false;
    if (code_point >= 0xD800 && code_point <= 0xDFFF) return false;
    i += length;
  }
  return true;
}

void append_utf8(std::uint32_t code_point, std::string& out) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | code_point >> 6);
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | code_point >> 12);
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code_point >> 18);
    out += static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

// The writer's rules, one code point at a time.
void append_model_escape(std::uint32_t code_point, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  auto u_escape = [&](std::uint32_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[unit >> shift & 0xF];
  };
  switch (code_point) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
  }
  if (code_point >= 0x20 && code_point < 0x7F) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x10000) {
    u_escape(code_point);
  } else {
    u_escape(0xD800 + ((code_point - 0x10000) >> 10));
    u_escape(0xDC00 + ((code_point - 0x10000) & 0x3FF));
  }
}

// A random text of `characters` characters drawn from every class the
// codec tells apart: plain ASCII, characters it escapes, and two-, three-
// and four-byte characters; with `lone_surrogate`, one of those too (WTF-8).
struct Text {
  std::string bytes;
  std::string written;  // as the writer must write it, quotes included
};

Text random_text(std::mt19937& random, std::size_t characters, bool lone_surrogate) {
  const std::uint32_t samples[] = {'a',    'Z',    ' ',    '~',     '"',     '\\',    '\r',
                                   '\n',   0x01,   0x7F,   0xE9,    0x111,   0x7FF,   0x800,
                                   0x1EC7, 0x20AC, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(samples) - 1);
  std::uniform_int_distribution<int> plain_run(0, 20);
  Text text{"", "\""};
  const std::size_t surrogate_at =
      lone_surrogate ? std::uniform_int_distribution<std::size_t>(0, characters)(random) : SIZE_MAX;
  for (std::size_t i = 0; i <= characters; ++i) {
    if (i == surrogate_at) {
      text.bytes += "\xed\xa0\x80";  // U+D800 on its own
      text.written += "\\ud800";
    }
    if (i == characters) break;
    // Runs of plain letters of every length, as in real text.
    for (int k = plain_run(random); k > 0 && i < characters; --k, ++i) {
      text.bytes += 'e';
      text.written += 'e';
    }
    const std::uint32_t code_point = samples[pick(random)];
    append_utf8(code_point, text.bytes);
    append_model_escape(code_point, text.written);
  }
  text.written += '"';
  return text;
}

// Each way of checking UTF-8, and each way of expanding, is a test of its
// own: a way the processor lacks is skipped, and says so. The names are in
// the order of their enumeration.
const char* name_of(Utf8Check way) {
  constexpr const char* kNames[] = {"by_character", "by_16_bytes", "by_32_bytes", "by_64_bytes"};
  return kNames[static_cast<int>(way)];
}

const char* name_of(Expansion way) {
  constexpr const char* kNames[] = {"portable", "sse2", "avx2", "avx512"};
  return kNames[static_cast<int>(way)];
}

class Utf8CheckWay : public testing::TestWithParam<Utf8Check> {
 protected:
  void SetUp() override {
    if (!json::detail::can_check_utf8(GetParam()))
      GTEST_SKIP() << "this processor cannot check UTF-8 " << name_of(GetParam());
  }
};
INSTANTIATE_TEST_SUITE_P(LongText, Utf8CheckWay,
                         testing::Values(Utf8Check::by_character, Utf8Check::by_16_bytes,
                                         Utf8Check::by_32_bytes, Utf8Check::by_64_bytes),
                         [](const auto& info) { return std::string(name_of(info.param)); });

class ExpansionWay : public testing::TestWithParam<Expansion> {
 protected:
  void SetUp() override {
    if (!json::detail::can_expand(GetParam()))
      GTEST_SKIP() << "this processor cannot expand text the " << name_of(GetParam()) << " way";
  }
};
INSTANTIATE_TEST_SUITE_P(LongText, ExpansionWay,
                         testing::Values(Expansion::portable, Expansion::sse2, Expansion::avx2,
                                         Expansion::avx512),
                         [](const auto& info) { return std::string(name_of(info.param)); });

TEST_P(Utf8CheckWay, AgreesWithTheModel) {
  // Every first and second byte, with third and fourth bytes at the edges
  // of each range, placed at every offset around the 16-, 32- and 64-byte
  // blocks' ends.
  const unsigned char edges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
  const Utf8Check way = GetParam();
  std::size_t case_number = 0;
  int failures = 0;
  for (int first = 0x80; first <= 0xFF; ++first) {
    for (int second = 0; second <= 0xFF; ++second) {
      for (unsigned char third : edges) {
        for (unsigned char fourth : edges) {
          // Ending one to four bytes into the sequence, so that sequences
          // cut short by the end of the text are met too.
          const std::size_t at = 12 + case_number % 56;
          std::string text(at, 'x');
          text += {static_cast<char>(first), static_cast<char>(second), static_cast<char>(third),
                   static_cast<char>(fourth)};
          text.resize(at + 1 + case_number++ % 4);
          const bool expected = model_is_utf8(text);
          const bool checked = json::detail::is_valid_utf8(
              way, reinterpret_cast<const unsigned char*>(text.data()), text.size());
          if (checked != expected && ++failures <= 5) {
            ADD_FAILURE() << "way " << static_cast<int>(way) << ", bytes " << first << " " << second
                          << " " << int{third} << " " << int{fourth} << " at " << at;
          }
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(LongText, WriterEscapesLikeTheModel) {
  std::mt19937 random(7);
  for (std::size_t characters : {0, 1, 15, 16, 17, 31, 33, 34, 35, 36, 50, 200, 5000}) {
    for (int round = 0; round < 40; ++round) {
      const Text text = random_text(random, characters, round % 4 == 3);
      EXPECT_EQ(json::write(json::Value(text.bytes)), text.written)
          << characters << " characters, round " << round;
      // The room a string is given for it is exactly what it takes.
      EXPECT_EQ(json::detail::written_string_size(text.bytes), text.written.size())
          << characters << " characters, round " << round;
    }
  }
}

// A text written by runs of one way of expansion, each stop written as the
// writer writes it.
std::string expanded(Expansion way, std::string_view text) {
  std::string out(6 * text.size() + 2 + json::detail::kExpansionSlack, '\0');
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  char* o = out.data();
  *o++ = '"';
  for (;;) {
    json::detail::expand_plain(way, p, end, o);
    if (p == end) break;
    o = json::detail::put_stop(p, o);
  }
  *o++ = '"';
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

TEST_P(ExpansionWay, AgreesWithTheModel) {
  std::mt19937 random(5);
  const Expansion way = GetParam();
  for (std::size_t characters : {0, 1, 15, 16, 17, 31, 32, 33, 40, 63, 64, 65, 130, 200, 5000}) {
    for (int round = 0; round < 40; ++round) {
      const Text text = random_text(random, characters, round % 4 == 3);
      ASSERT_EQ(expanded(way, text.bytes), text.written)
          << "way " << static_cast<int>(way) << ", " << characters << " characters, round "
          << round;
    }
  }
  // Characters beyond ASCII at every offset around the blocks' ends,
  // between runs of plain letters of every length.
  for (std::string_view character : {"\xc3\xa9", "\xe1\xbb\x87", "\xed\xa0\x80"}) {
    for (std::size_t at = 0; at < 140; ++at) {
      std::string text(at, 'a');
      for (int i = 0; i < 12; ++i) text.append(character);
      text.append(40, 'b');
      std::string written = std::string(at, 'a');
      const std::string escape = character.size() == 2    ? "\\u00e9"
                                 : character[1] == '\xbb' ? "\\u1ec7"
                                                          : "\\ud800";
      for (int i = 0; i < 12; ++i) written += escape;
      written.append(40, 'b');
      ASSERT_EQ(expanded(way, text), '"' + written + '"')
          << "way " << static_cast<int>(way) << " at " << at;
    }
  }
}

// `text` as JSON string text the way a host might send it: raw UTF-8, and
// every character that needs one, and some that do not, as an escape of a
// form chosen at random, backslashes in runs included.
std::string host_escaped(std::mt19937& random, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdefABCDEF";
  std::uniform_int_distribution<int> pick(0, 3);
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const int form = pick(random);
    const bool must = c == '"' || c == '\\' || byte < 0x20;
    if (!must && (form != 0 || byte >= 0x80)) {
      out += c;
      continue;
    }
    const char* short_form = c == '"'    ? "\\\""
                             : c == '\\' ? "\\\\"
                             : c == '\n' ? "\\n"
                             : c == '\r' ? "\\r"
                             : c == '/'  ? "\\/"
                                         : nullptr;
    if (short_form != nullptr && form != 3) {
      out += short_form;
      continue;
    }
    out += "\\u00";
    out += kHex[byte >> 4];
    out += kHex[(byte & 0xF) + (form == 2 && (byte & 0xF) >= 10 ? 6 : 0)];
  }
  return out;
}

TEST_P(ExpansionWay, WritesAKeptTextAsItsValues) {
  std::mt19937 random(17);
  const Expansion way = GetParam();
  const json::detail::ForcedExpansion forced(way);
  for (std::size_t characters : {0, 1, 31, 33, 63, 65, 200, 2000}) {
    for (int round = 0; round < 30; ++round) {
      std::string text = "[\"";
      text += host_escaped(random, random_text(random, characters, false).bytes);
      text += "\", \"";
      text += host_escaped(random, std::string(round % 7, '\\') + "\"\\n\\\\r");
      text += "\"]";
      const json::Value kept = json::parse_to_pass_on(text);
      const std::string written = json::write(kept);
      ASSERT_EQ(written, json::write(json::parse(text)))
          << "way " << static_cast<int>(way) << ": " << text;
      ASSERT_EQ(kept.as_json_text().written_size(), written.size()) << text;
    }
    // A name spelt apart, its escape passed by a scan that sees far enough
    // ahead, is still the same name: the values keep the last member.
    const std::string names =
        R"({"a\nb": 1, "a\u000ab": 2, "after": ")" + std::string(characters, '.') + R"("})";
    ASSERT_EQ(json::write(json::parse_to_pass_on(names)), json::write(json::parse(names)))
        << "way " << static_cast<int>(way) << ": " << names;
  }
}

TEST(LongText, WriterRejectsIllFormedBytesAnywhereInALongText) {
  std::mt19937 random(11);
  for (std::string_view bad : {"\xff", "\xc3", "\xe1\x80", "\xed\xa0\x80\xed\xb0\x80", "\x80"}) {
    for (int round = 0; round < 20; ++round) {
      std::string bytes = random_text(random, 300, round % 2 == 1).bytes;
      std::size_t at = std::uniform_int_distribution<std::size_t>(0, bytes.size())(random);
      // On a character's first byte, so that the bytes around stay whole.
      while (at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80) ++at;
      bytes.insert(at, bad);
      if (bad == "\xc3" || bad == "\xe1\x80") bytes.insert(at + bad.size(), 1, 'a');
      EXPECT_THROW(json::write(json::Value(bytes)), json::WriteError) << at;
    }
  }
}

TEST(LongText, ReaderTakesBackWhatTheWriterWrote) {
  std::mt19937 random(13);
  for (std::size_t characters : {16, 35, 200, 5000}) {
    for (int round = 0; round < 20; ++round) {
      const Text text = random_text(random, characters, round % 4 == 3);
      EXPECT_EQ(json::parse(text.written).as_string(), text.bytes);
      // As the host writes it: UTF-8 as it is, only the quote, the backslash
      // and control characters escaped.
      if (round % 4 != 3) {
        std::string raw = "\"";
        for (char c : text.bytes) {
          if (c == '"' || c == '\\') raw += '\\';
          if (c == '\r') {
            raw += "\\r";
          } else if (c == '\n') {
            raw += "\\n";
          } else if (c == '\x01') {
            raw += "\\u0001";
          } else {
            raw += c;
          }
        }
        raw += '"';
        EXPECT_EQ(json::parse(raw).as_string(), text.bytes);
      }
    }
  }
}

}  // namespace
