// The Unicode tables the conversion of whole numbers reads: white space
// beyond ASCII, and the decimal digits of other scripts.
#include <gtest/gtest.h>

#include <optional>

#include "text/unicode_digits.h"
#include "text/unicode_space.h"

namespace text {
namespace {

TEST(UnicodeSpaceTest, HoldsExactlyTheListedCharacters) {
  for (char32_t c : {0x09, 0x0D, 0x1C, 0x1F, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028,
                     0x2029, 0x202F, 0x205F, 0x3000}) {
    EXPECT_TRUE(is_unicode_space(c)) << std::hex << static_cast<unsigned>(c);
  }
  for (char32_t c : {0x00, 0x08, 0x0E, 0x1B, 0x21, 0x84, 0x86, 0x180E, 0x200B, 0x2027, 0x202A,
                     0x2060, 0x3001, 0xFEFF}) {
    EXPECT_FALSE(is_unicode_space(c)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(UnicodeDigitsTest, KnowsDigitsOfOtherScriptsOnly) {
  EXPECT_EQ(decimal_digit_value(U'7'), 7);
  EXPECT_EQ(decimal_digit_value(U'\u0669'), 9);      // Arabic-Indic nine
  EXPECT_EQ(decimal_digit_value(U'\uFF10'), 0);      // fullwidth zero
  EXPECT_EQ(decimal_digit_value(U'\U0001FBF5'), 5);  // segmented five, the last run
  EXPECT_EQ(decimal_digit_value(U'/'), std::nullopt);
  EXPECT_EQ(decimal_digit_value(U':'), std::nullopt);
  EXPECT_EQ(decimal_digit_value(U'\u00B2'), std::nullopt);  // superscript, not decimal
  EXPECT_EQ(decimal_digit_value(U'\u2460'), std::nullopt);  // circled one
  EXPECT_EQ(decimal_digit_value(U'\u4E00'), std::nullopt);  // CJK one
  EXPECT_EQ(decimal_digit_value(U'\U0001FBFA'), std::nullopt);
}

}  // namespace
}  // namespace text
