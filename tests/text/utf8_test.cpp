// One table of texts, and every reader and writer of UTF-8 and WTF-8 held to
// it: the strict check in each of its ways, the WTF-8 check and decoder, the
// conversions to and from UTF-16, and the encoder.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/com/utf16.h"
#include "json/utf8_validation.h"

namespace {

// wtf8_only marks texts whose one departure from UTF-8 is a lone surrogate written as three bytes:
// the strict check must refuse them, the WTF-8 functions must take them.
enum class Kind { utf8, wtf8_only, malformed };

// bytes and utf16 hold the same text in two encodings, so each test can convert one and compare
// with the other.
struct TextCase {
  const char* label;
  std::string bytes;
  Kind kind;
  // Malformed rows leave it empty; the tests return before reading it for them.
  std::u16string utf16;  // for the well-formed texts
};

// Works out the expected code points from the UTF-16 side, without the decoder under test.
// Surrogates that form no pair stay as entries of their own.
std::vector<char32_t> code_points_of(const std::u16string& units) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    // The bound keeps a high surrogate at the very end lone, and the low half is consumed with its
    // pair. For D834 DD1E the sum is 0x10000 + 0xD000 + 0x11E = 0x1D11E.
    if (text::is_high_surrogate(c) && i + 1 < units.size() && text::is_low_surrogate(units[i + 1]))
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    out.push_back(c);
  }
  return out;
}

class Utf8Table : public testing::TestWithParam<TextCase> {};

TEST_P(Utf8Table, EveryWayOfCheckingAgrees) {
  const TextCase& c = GetParam();
  const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
  using json::detail::Utf8Check;
  for (Utf8Check way : {Utf8Check::by_character, Utf8Check::by_16_bytes, Utf8Check::by_32_bytes,
                        Utf8Check::by_64_bytes}) {
    // A way this processor lacks is reported as skipped, by name, in
    // LongText/Utf8CheckWay; here the table runs the ways it has.
    if (!json::detail::can_check_utf8(way)) continue;
    // Also behind 40 ASCII bytes, so that the block-wise ways meet it.
    const std::string padded = std::string(40, 'x') + c.bytes;
    EXPECT_EQ(json::detail::is_valid_utf8(way, bytes, c.bytes.size()), c.kind == Kind::utf8);
    // The ASCII prefix is valid by itself, so the expected verdict stays that of the bare text.
    EXPECT_EQ(json::detail::is_valid_utf8(
                  way, reinterpret_cast<const unsigned char*>(padded.data()), padded.size()),
              c.kind == Kind::utf8);
  }
  // Lone surrogates pass here, but a pair written as two three-byte halves does not.
  EXPECT_EQ(json::detail::is_valid_wtf8(bytes, c.bytes.size()), c.kind != Kind::malformed);
}

TEST_P(Utf8Table, DecodesToTheCodePointsOrRefuses) {
  const TextCase& c = GetParam();
  std::vector<char32_t> decoded;
  const bool well_formed = text::for_each_wtf8_code_point(c.bytes, [&decoded](char32_t cp) {
    decoded.push_back(cp);
    return true;
  });
  // An assertion that ends the test on a mismatch, so the lines below can rely on the verdict
  // fitting the row's kind.
  ASSERT_EQ(well_formed, c.kind != Kind::malformed);
  if (!well_formed) {
    // Only malformed rows come here; lone surrogates go on and must convert without an exception.
    EXPECT_THROW(automation::utf16::from_utf8<char16_t>(c.bytes), automation::Error);
    return;
  }
  EXPECT_EQ(decoded, code_points_of(c.utf16));
  // Counts characters, not bytes or units: the "astral" row has 5 bytes and 3 UTF-16 units but 2
  // code points.
  EXPECT_EQ(text::count_code_points(c.bytes), decoded.size());
  EXPECT_EQ(automation::utf16::from_utf8<char16_t>(c.bytes), c.utf16);
}

TEST_P(Utf8Table, EncodesTheCodePointsBackToTheSameBytes) {
  const TextCase& c = GetParam();
  if (c.kind == Kind::malformed) return;
  EXPECT_EQ(automation::utf16::to_utf8(std::u16string_view(c.utf16)), c.bytes);
  std::string joined;
  // Units go in one at a time, so a low half must merge with the high half already written: D800
  // then DC00 has to end as F0 90 80 80, not as two three-byte sequences.
  for (char16_t unit : c.utf16) text::append_wtf8_code_point(unit, joined);
  EXPECT_EQ(joined, c.bytes);
  std::string encoded;
  // Here pairs arrive already joined, while a lone surrogate such as D800 must still come out as
  // ED A0 80.
  for (char32_t cp : code_points_of(c.utf16)) text::append_code_point(cp, encoded);
  EXPECT_EQ(encoded, c.bytes);
}

// Each label becomes part of a test name, so it must be unique and use only letters, digits and
// underscores. Texts with a NUL inside need the explicit length, or the string would end at the
// NUL. A hex escape takes in every hex digit that follows, so the next plain character must not be
// one.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Table,
    testing::Values(
        TextCase{"empty", "", Kind::utf8, u""},
        TextCase{"ascii", "Name|C:\\a.ai", Kind::utf8, u"Name|C:\\a.ai"},
        TextCase{"nul_inside", std::string("a\0b", 3), Kind::utf8, std::u16string(u"a\0b", 3)},
        TextCase{"vietnamese", "Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t", Kind::utf8,
                 u"Ti\u1EBFng Vi\u1EC7t"},
        TextCase{"bmp_edges", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",
                 Kind::utf8, u"\u0080\u07FF\u0800\uD7FF\uE000\uFFFF"},
        TextCase{"astral", "\xF0\x9D\x84\x9E!", Kind::utf8, u"\xD834\xDD1E!"},
        TextCase{"first_astral", "\xF0\x90\x80\x80", Kind::utf8, u"\xD800\xDC00"},
        TextCase{"last_code_point", "\xF4\x8F\xBF\xBF", Kind::utf8, u"\xDBFF\xDFFF"},
        TextCase{"lone_high", "a\xED\xA0\x80z", Kind::wtf8_only, u"a\xD800z"},
        TextCase{"lone_low", "\xED\xBF\xBF", Kind::wtf8_only, u"\xDFFF"},
        TextCase{"high_at_end", "x\xED\xAF\xBF", Kind::wtf8_only, u"x\xDBFF"},
        TextCase{"low_then_high_stay_lone", "\xED\xB0\x80\xED\xA0\x80", Kind::wtf8_only,
                 u"\xDC00\xD800"},
        TextCase{"high_then_astral", "\xED\xA0\x80\xF0\x9F\x98\x80", Kind::wtf8_only,
                 u"\xD800\xD83D\xDE00"},
        // A pair must be its one four-byte character, not two halves.
        TextCase{"pair_as_two_halves", "\xED\xA0\xBD\xED\xB8\x80", Kind::malformed, u""},
        TextCase{"lone_continuation", "\x80", Kind::malformed, u""},
        TextCase{"overlong_nul", "\xC0\x80", Kind::malformed, u""},
        TextCase{"overlong_two", "\xC1\xBF", Kind::malformed, u""},
        TextCase{"overlong_three", "\xE0\x80\x80", Kind::malformed, u""},
        TextCase{"overlong_four", "\xF0\x80\x80\x80", Kind::malformed, u""},
        TextCase{"beyond_last", "\xF4\x90\x80\x80", Kind::malformed, u""},
        TextCase{"lead_f5", "\xF5\x80\x80\x80", Kind::malformed, u""},
        TextCase{"byte_ff", "\xFF", Kind::malformed, u""},
        TextCase{"cut_short_three", "\xE1\x80", Kind::malformed, u""},
        TextCase{"cut_short_four", "\xF0\x9D\x84", Kind::malformed, u""},
        TextCase{"ascii_inside_sequence", "\xE1\x41\x80", Kind::malformed, u""}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.label; });

}  // namespace
