/*
 * Checks the exact text the JSON writer produces for numbers, strings, integers and nested
 * containers. Two table-driven suites compare each input with its expected spelling, and a third
 * feeds ill-formed strings that must be refused. The writer is used in two forms: one returns a
 * new string, the other appends to a string the caller owns. The appending form must keep what was
 * there before, also when it throws.
 */
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "json/writer.h"

namespace {

struct NumberCase {
  double number;
  std::string_view text;
};

class WriteNumber : public testing::TestWithParam<NumberCase> {};

// The leading "x" shows that write_number appends instead of overwriting.
TEST_P(WriteNumber, LaysOutShortestDigitsLikePython) {
  std::string out = "x";
  json::write_number(GetParam().number, out);
  EXPECT_EQ(out, "x" + std::string(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteNumber,
    testing::Values(NumberCase{100.0, "100.0"}, NumberCase{0.0, "0.0"}, NumberCase{-0.0, "-0.0"},
                    NumberCase{1.0, "1.0"}, NumberCase{-2.5, "-2.5"}, NumberCase{0.1, "0.1"},
                    NumberCase{0.0001, "0.0001"}, NumberCase{0.00012, "0.00012"},
                    NumberCase{0.00001, "1e-05"}, NumberCase{1.5e-7, "1.5e-07"},
                    NumberCase{1e15, "1000000000000000.0"},
                    NumberCase{1234567890123456.0, "1234567890123456.0"}, NumberCase{1e16, "1e+16"},
                    NumberCase{-1e16, "-1e+16"},
                    NumberCase{123456789012345678.0, "1.2345678901234568e+17"},
                    NumberCase{1.5e300, "1.5e+300"}, NumberCase{1e100, "1e+100"},
                    NumberCase{123.456, "123.456"}, NumberCase{1.0 / 3, "0.3333333333333333"},
                    NumberCase{5e-324, "5e-324"},
                    NumberCase{std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
                    NumberCase{std::numeric_limits<double>::quiet_NaN(), "NaN"},
                    NumberCase{-std::numeric_limits<double>::quiet_NaN(), "NaN"},
                    NumberCase{HUGE_VAL, "Infinity"}, NumberCase{-HUGE_VAL, "-Infinity"}));

struct StringCase {
  std::string_view stored;
  std::string_view written;
};

class WriteString : public testing::TestWithParam<StringCase> {};

TEST_P(WriteString, EscapesEverythingOutsidePrintableAscii) {
  EXPECT_EQ(json::write(json::Value(GetParam().stored)), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteString,
    testing::Values(StringCase{"", R"("")"}, StringCase{"plain / text ~", R"("plain / text ~")"},
                    StringCase{"\"\\\n\r\t\b\f", R"("\"\\\n\r\t\b\f")"},
                    StringCase{std::string_view("\0\x01\x1f\x7f", 4),
                               R"("\u0000\u0001\u001f\u007f")"},
                    StringCase{"\xc2\x80\xc3\xa9\xdf\xbf", R"("\u0080\u00e9\u07ff")"},
                    StringCase{"\xe2\x82\xac\xef\xbb\xbf\xef\xbf\xbf", R"("\u20ac\ufeff\uffff")"},
                    StringCase{"\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf", R"("\ud83d\ude00\udbff\udfff")"},
                    StringCase{"a\xed\xa0\x80z", R"("a\ud800z")"},
                    StringCase{"\xed\xb0\x80\xed\xa0\x80", R"("\udc00\ud800")"},
                    StringCase{"\xed\xa0\x80\xed\xa0\x80", R"("\ud800\ud800")"},
                    StringCase{"\xed\xa0\x80"
                               "a\xed\xb0\x80",
                               R"("\ud800a\udc00")"}));

class WriteStringRejects : public testing::TestWithParam<std::string_view> {};

TEST_P(WriteStringRejects, IllFormedWtf8AndLeavesOutputAlone) {
  // The bad string comes second, after an element that can be written, so a writer that appends as
  // it goes has to take back its partial output before throwing.
  const json::Value value(json::Array{1, json::Value(GetParam())});
  std::string out = "kept";
  EXPECT_THROW(json::write(value, out), json::WriteError);
  EXPECT_EQ(out, "kept");
}

// Covers stray continuation bytes, overlong forms (c0 80 for U+0000), values above U+10FFFF (f4 90
// 80 80), bytes that can never occur (ff), sequences cut short and a wrong byte in the middle.
INSTANTIATE_TEST_SUITE_P(Cases, WriteStringRejects,
                         testing::Values("\x80", "a\xbf", "\xc0\x80", "\xc1\xbf", "\xe0\x80\x80",
                                         "\xf0\x80\x80\x80", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80",
                                         "\xff", "\xc3", "\xe2\x82", "\xf0\x9f\x98", "\xe2\x28\xa1",
                                         // A surrogate pair spelled as two surrogates is not WTF-8.
                                         "\xed\xa0\x80\xed\xb0\x80"));

TEST(Writer, WritesIntegerDigitsAndRejectsMalformedOnes) {
  // An Integer holds its digits as text, so a number far beyond 64 bits is written unchanged.
  EXPECT_EQ(json::write(json::Value(json::Integer{"-123456789012345678901234567890"})),
            "-123456789012345678901234567890");
  // Spelled as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal.
  EXPECT_EQ(json::write(json::Value(std::int64_t{-9223372036854775807 - 1})),
            "-9223372036854775808");
  // The digits are checked when written, not trusted: an empty text, a bare sign, leading zeros,
  // "-0", fractions, exponents, a plus sign and blanks are refused.
  for (const char* digits : {"", "-", "-0", "007", "1.5", "1e3", "+1", " 1"}) {
    EXPECT_THROW(json::write(json::Value(json::Integer{digits})), json::WriteError) << digits;
  }
}

TEST(Writer, SeparatesWithOneBlankAfterCommasAndColons) {
  // Nested arrays spelled with json::Value: a braced list holding one Array is
  // a copy of it for Clang and an array around it for GCC.
  const json::Value empty(json::Array{});
  const json::Value one_deep(json::Array{empty});
  const json::Value value(
      json::Object{{"a", json::Array{1, 2.5, "x", nullptr, true, false}},
                   {"b", json::Object{{"c", json::Array{}}, {"d", json::Object{}}}},
                   {"", json::Array{one_deep}}});
  EXPECT_EQ(json::write(value),
            R"({"a": [1, 2.5, "x", null, true, false], "b": {"c": [], "d": {}}, "": [[[]]]})");
}

TEST(Writer, AppendsToExistingOutput) {
  std::string out = "reply: ";
  json::write(json::Value(json::Object{{"\xc3\xa9", 1}}), out);
  EXPECT_EQ(out, R"(reply: {"\u00e9": 1})");
}

}  // namespace
