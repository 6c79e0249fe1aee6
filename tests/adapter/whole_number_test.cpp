/*
 * Checks to_whole_number, which turns a JSON number, boolean or decimal text into the decimal
 * digits of a whole number, returned as a string so that no width limits it. One table lists
 * inputs with their expected digits, the other lists inputs that must throw std::invalid_argument.
 * The argument's name passed in is used for the message, which the last test compares in full.
 */
#include "adapter/whole_number.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "json/value.h"

namespace sidecar {
namespace {

struct Conversion {
  const char* label;
  json::Value input;
  // The digits in canonical form: no plus sign, no leading zeros, no underscores, and no minus on
  // zero.
  std::string expected;
};

// Each expected value was checked against Python's int().
TEST(WholeNumberTest, ConvertsNumbersBooleansAndDecimalTexts) {
  // Doubles are cut toward zero and then written with every digit they really hold. The literal
  // -9007199254740993.0 has no double of its own and is already -9007199254740992 when the
  // function gets it. Texts may have Unicode spaces around them, may mix decimal digits of several
  // scripts, and may have single underscores between digits.
  const std::vector<Conversion> conversions = {
      {"fraction toward zero", 2.9, "2"},
      {"negative fraction toward zero", -2.9, "-2"},
      {"small negative to zero", -0.5, "0"},
      {"negative zero", -0.0, "0"},
      {"smallest double", 5e-324, "0"},
      {"above 2^53", -9007199254740993.0, "-9007199254740992"},
      {"largest double below 2^64", 18446744073709549568.0, "18446744073709549568"},
      {"2^64", 18446744073709551616.0, "18446744073709551616"},
      {"1e300 exactly", 1e300,
       "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371"
       "3750804478640437044438328838781769425232353604305756447921847867069828483872009265758037"
       "3783023379478809005936895323497079994508111903896764088007465274278014249457925878882005"
       "6842838115669472196386865459400540160"},
      {"largest negative double", -1.7976931348623157e308,
       "-17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
       "8632766878171540458953514382464234321326889464182768467546703537516986049910576551282076"
       "2454900903893289440758685084551339423045832369032229481658085593321233482747978262041447"
       "23168738177180919299881250404026184124858368"},
      {"integer beyond any fixed width", json::Integer{"-123456789012345678901234567890"},
       "-123456789012345678901234567890"},
      {"zero integer", json::Integer{"0"}, "0"},
      {"true", true, "1"},
      {"false", false, "0"},
      {"ASCII spaces around", " 42 ", "42"},
      {"TAB LF VT FF CR around", "\t\n\v\f\r42\r\n", "42"},
      {"plus sign", "+7", "7"},
      {"minus sign", "-12", "-12"},
      {"minus zero text", "-0", "0"},
      {"leading zeros", "007", "7"},
      {"zeros with underscore", "-0_0", "0"},
      {"underscores between digits", "1_000_000", "1000000"},
      {"long text", "  -98765432109876543210987654321  ", "-98765432109876543210987654321"},
      {"fullwidth digits", "\uFF11\uFF12", "12"},
      {"Arabic-Indic digits, underscore and ASCII", " \u0661\u0662_3 ", "123"},
      {"mathematical digits beyond the BMP", "\U0001D7CE\U0001D7D7", "9"},
      {"no-break space and ideographic space", "\u00A012\u3000", "12"},
      {"next line and line separator", "\u0085-5\u2028", "-5"},
  };
  for (const Conversion& c : conversions) {
    // Adds the label to a failure, and also names the case if the call throws instead of
    // returning.
    SCOPED_TRACE(c.label);
    EXPECT_EQ(to_whole_number(c.input, "start"), c.expected);
  }
}

struct Rejection {
  const char* label;
  json::Value input;
};

TEST(WholeNumberTest, RejectsEverythingElse) {
  // U+001C and U+001F do not count as space, although TAB to CR do. The literal for U+001C is
  // split because the hex escape would otherwise swallow the digit after it. The bytes C0 B1 are
  // an overlong form of the digit 1, which a lax decoder would read as 11. The text with a NUL is
  // given its length of 3, since a plain literal would end at the NUL and leave a valid "1".
  const std::vector<Rejection> rejections = {
      {"null", nullptr},
      {"array", json::Array{json::Value(1)}},
      {"object", json::Object{{"a", json::Value(1)}}},
      {"NaN", std::numeric_limits<double>::quiet_NaN()},
      {"Infinity", std::numeric_limits<double>::infinity()},
      {"-Infinity", -std::numeric_limits<double>::infinity()},
      {"empty text", ""},
      {"blank text", " \t "},
      {"sign alone", "-"},
      {"double underscore", "1__0"},
      {"leading underscore", "_1"},
      {"trailing underscore", "1_"},
      {"underscore after sign", "-_1"},
      {"space after sign", "- 1"},
      {"two signs", "+-1"},
      {"space inside", "1 2"},
      {"decimal point", "1.0"},
      {"exponent", "1e3"},
      {"hex", "0x10"},
      {"U+001C before",
       "\x1C"
       "1"},
      {"U+001F after", "1\x1F"},
      {"zero-width space", "\u200B1"},
      {"byte-order mark", "\uFEFF1"},
      {"superscript two", "\u00B2"},
      {"lone surrogate", "1\xED\xA0\x80"},
      {"malformed UTF-8", "1\xC0\xB1"},
      {"NUL inside", std::string("1\0"
                                 "2",
                                 3)},
  };
  for (const Rejection& r : rejections) {
    SCOPED_TRACE(r.label);
    // A std::out_of_range or another type in its place would fail the test, so each refusal has to
    // keep this one type.
    EXPECT_THROW(to_whole_number(r.input, "end"), std::invalid_argument);
  }
}

TEST(WholeNumberTest, MessageNamesTheArgument) {
  // The exception is caught by hand because its message is compared, and FAIL covers the case
  // where nothing is thrown.
  try {
    to_whole_number(json::Value("1.5"), "end");
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "end must be a whole number");
  }
}

}  // namespace
}  // namespace sidecar
