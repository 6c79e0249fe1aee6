/*
 * Checks the reader mostly through tables: accepted texts are parsed and written back against an
 * exact expected output, and rejected texts must throw from each of the three parse functions. The
 * same accepted rows also go through parse_to_pass_on, so kept text and built values are held to
 * one result. Separate tests then look inside parsed values for what written output does not show
 * directly, such as stored bytes and the sign of zero, and move special bytes through long runs to
 * reach each offset.
 */
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "json/reader.h"
#include "json/writer.h"

namespace {

// The output is the writer's form, not a copy of the input: a space after each comma and colon,
// and everything outside printable ASCII escaped. Both views point into string literals, so rows
// can be copied freely.
struct RoundTrip {
  std::string_view input;
  std::string_view output;
};

// Both tests on this fixture run for every row, so a row added to a table below must hold for
// built values and for kept text alike.
class ReaderAccepts : public testing::TestWithParam<RoundTrip> {};

TEST_P(ReaderAccepts, AndWritesBackExactly) {
  EXPECT_EQ(json::write(json::parse(GetParam().input)), GetParam().output);
}

// Kept as its text, a value writes the same, in the size its check counted.
TEST_P(ReaderAccepts, AndWritesTheSameWhenPassedOn) {
  const json::Value passed_on = json::parse_to_pass_on(std::string(GetParam().input));
  EXPECT_EQ(json::write(passed_on), GetParam().output);
  if (passed_on.is_json_text()) {
    EXPECT_EQ(passed_on.as_json_text().written_size(), GetParam().output.size());
    EXPECT_EQ(passed_on.json_type(), json::parse(GetParam().input).type());
  }
}

// NaN and the infinities are accepted although standard JSON has no such literals. The last row
// surrounds a value with all four whitespace characters JSON allows.
INSTANTIATE_TEST_SUITE_P(
    Literals, ReaderAccepts,
    testing::Values(RoundTrip{"null", "null"}, RoundTrip{"true", "true"},
                    RoundTrip{"false", "false"}, RoundTrip{"NaN", "NaN"},
                    RoundTrip{"Infinity", "Infinity"}, RoundTrip{"-Infinity", "-Infinity"},
                    RoundTrip{" \t\r\n[NaN,-Infinity] \r\n\t", "[NaN, -Infinity]"}));

// A fraction or exponent makes a number a double; without one its digits are kept, however many.
// So -0 becomes 0 while -0.0 keeps its sign, and 9007199254740993.0, which is 2^53 + 1, rounds to
// the even neighbour 2^53. Range is judged on the whole value: 1e-20 times 1e330 is 1e310 and
// overflows, but with e320 it is 1e300. The two 2.47e-324 rows lie on either side of half the
// smallest double, so one rounds up to 5e-324 and the other down to zero.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ReaderAccepts,
    testing::Values(
        RoundTrip{"0", "0"}, RoundTrip{"-0", "0"}, RoundTrip{"-0.0", "-0.0"},
        RoundTrip{"-0e0", "-0.0"}, RoundTrip{"1e2", "100.0"}, RoundTrip{"1E+2", "100.0"},
        RoundTrip{"100e-2", "1.0"},
        RoundTrip{"123456789012345678901234567890", "123456789012345678901234567890"},
        RoundTrip{"-98765432109876543210", "-98765432109876543210"}, RoundTrip{"0.1", "0.1"},
        RoundTrip{"1.5e300", "1.5e+300"}, RoundTrip{"1e16", "1e+16"},
        RoundTrip{"1e15", "1000000000000000.0"}, RoundTrip{"0.00001", "1e-05"},
        RoundTrip{"0.0001", "0.0001"}, RoundTrip{"123456789012345678e0", "1.2345678901234568e+17"},
        RoundTrip{"9007199254740993.0", "9007199254740992.0"}, RoundTrip{"1e400", "Infinity"},
        RoundTrip{"-1e400", "-Infinity"}, RoundTrip{"1.7976931348623159e308", "Infinity"},
        RoundTrip{"0.00000000000000000001e330", "Infinity"},
        RoundTrip{"0.00000000000000000001e320", "1e+300"}, RoundTrip{"1e-400", "0.0"},
        RoundTrip{"-1e-400", "-0.0"}, RoundTrip{"123e-10000000", "0.0"},
        RoundTrip{"100000000000000000000000000e-350", "0.0"},
        RoundTrip{"100000000000000000000000000e-340", "1e-314"},
        RoundTrip{"2.4703282292062328e-324", "5e-324"}, RoundTrip{"2.4703282292062327e-324", "0.0"},
        RoundTrip{"1e99999999999999999999999", "Infinity"},
        RoundTrip{"0e99999999999999999999999", "0.0"}));

INSTANTIATE_TEST_SUITE_P(
    Strings, ReaderAccepts,
    testing::Values(
        RoundTrip{R"("")", R"("")"}, RoundTrip{R"("\"\\\/\b\f\n\r\t")", R"("\"\\/\b\f\n\r\t")"},
        RoundTrip{R"("\u0000\u001F\u007f")", R"("\u0000\u001f\u007f")"},
        RoundTrip{"\"a\x7f\"", R"("a\u007f")"},
        RoundTrip{"\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"", R"("\u00e9\u20ac\ud83d\ude00")"},
        RoundTrip{R"("\uD83D\uDE00")", R"("\ud83d\ude00")"},
        RoundTrip{R"("\uDFAA")", R"("\udfaa")"}, RoundTrip{R"("\uD800")", R"("\ud800")"},
        RoundTrip{R"("\uD800\n")", R"("\ud800\n")"},
        RoundTrip{R"("\uD800\uD800\uDC00")", R"("\ud800\ud800\udc00")"},
        RoundTrip{R"("\uDd1e\uD834")", R"("\udd1e\ud834")"},
        RoundTrip{R"("\uD888\u1234")", R"("\ud888\u1234")"},
        RoundTrip{R"("\ud800abc")", R"("\ud800abc")"},
        RoundTrip{"\"\xf4\x8f\xbf\xbf\"", R"("\udbff\udfff")"}));

// A repeated name keeps its first place and takes its last value, so a, b, a with 1, 2, 3 is
// written as a: 3, b: 2. The empty string is a name like any other.
INSTANTIATE_TEST_SUITE_P(Structures, ReaderAccepts,
                         testing::Values(RoundTrip{"[]", "[]"}, RoundTrip{"{}", "{}"},
                                         RoundTrip{"[ ]", "[]"}, RoundTrip{"{ \t}", "{}"},
                                         RoundTrip{"[[[]]]", "[[[]]]"},
                                         RoundTrip{R"( { "a" : [ 1 , {"b":null} ] , "c":"d" } )",
                                                   R"({"a": [1, {"b": null}], "c": "d"})"},
                                         RoundTrip{R"({"a":1,"b":2,"a":3})", R"({"a": 3, "b": 2})"},
                                         RoundTrip{R"({"a":[1],"a":{"x":1},"a":2})", R"({"a": 2})"},
                                         RoundTrip{R"({"\u0061":1,"a":2})", R"({"a": 2})"},
                                         RoundTrip{R"({"":0,"":1})", R"({"": 1})"}));

// The parameter is a view, not a C string, so that rows holding a zero byte can carry their
// length.
class ReaderRejects : public testing::TestWithParam<std::string_view> {};

TEST_P(ReaderRejects, WithParseError) {
  EXPECT_THROW(json::parse(GetParam()), json::ParseError);
  EXPECT_THROW(json::parse_to_pass_on(std::string(GetParam())), json::ParseError);
  // With both lists empty x is dropped, so this checks that skipped values are validated too. A
  // row must also be wrong in this position: 1, "y": 2 is no JSON text alone, but here it would
  // merely add a member.
  const std::string as_member = "{\"id\": 1, \"x\": " + std::string(GetParam()) + "}";
  EXPECT_THROW(json::parse_members(as_member, {}, {}), json::ParseError);
}

// A byte order mark, form feed, vertical tab and no-break space are not whitespace to the reader.
// The literal before 1 is split because a hex escape takes every hex digit that follows, and would
// swallow the 1.
INSTANTIATE_TEST_SUITE_P(
    Framing, ReaderRejects,
    testing::Values("", " ", "\xef\xbb\xbf{}", "{}\f", "\f{}", "{}\v", std::string_view("1\0", 2),
                    std::string_view("\0", 1), "1 2", "[] []", "{}x",
                    "\xc2\xa0"
                    "1",
                    "1\xc2\xa0", "nul", "nulls", "True", "NULL", "nan", "infinity", "-NaN",
                    "+Infinity", "- Infinity", "-Inf", "Infinit", "'a'", "[1,]", "[,1]", "[1,,2]",
                    "[1 2]", R"({"a":1,})", R"({,"a":1})", R"({"a" 1})", R"({"a":})", R"({a:1})",
                    R"({'a':1})", R"({1:1})", R"({"a":1 "b":2})", "[", "]", "{", "[1", R"({"a")",
                    R"({"a":1)", "[}", "{]", R"({"a":1])"));

// Several rows begin with a valid number, such as 01, 1.5.2 and Infinity1, so stopping at the
// longest valid prefix is not enough. The last row is the fullwidth digit one, U+FF11.
INSTANTIATE_TEST_SUITE_P(Numbers, ReaderRejects,
                         testing::Values("-", "+1", "01", "-01", "00", "-00.0", "1.", ".1", "-.1",
                                         "1.e5", "1e", "1e+", "1E-", "0x10", "1_000", "--1",
                                         "1.5.2", "[1.]", "[-]", "1ee2", "Infinity1", "0.1e",
                                         "\xef\xbc\x91"));

INSTANTIATE_TEST_SUITE_P(
    Strings, ReaderRejects,
    testing::Values(R"(")", R"("abc)", R"("\")", R"("\u)", R"("\u12")", R"("\u12G4")",
                    R"("\uD800\u")", R"("\uD800\uZZZZ")", R"("\x41")", R"("\a")", R"("\U0041")",
                    R"("\')", "\"\\\xc3\xa9\"", "\"\t\"", "\"\n\"", "\"\x1f\"",
                    std::string_view("\"\0\"", 3), "'abc'",
                    // Bytes that are not strict UTF-8.
                    "\"\x80\"", "\"\xbf\"", "\"\xc0\xaf\"", "\"\xc1\xbf\"", "\"\xe0\x80\xaf\"",
                    "\"\xe0\x9f\xbf\"", "\"\xf0\x8f\xbf\xbf\"", "\"\xed\xa0\x80\"",
                    "\"\xed\xbf\xbf\"", "\"\xf4\x90\x80\x80\"", "\"\xf5\x80\x80\x80\"",
                    "\"\xf8\x88\x80\x80\x80\"", "\"\xfe\"", "\"\xff\"", "\"\xc3\"", "\"\xe2\x82\"",
                    "\"\xf0\x9f\x98\"", "\"\xc3\x28\"", "\"\xe2\x28\xa1\"", "\xe9"));

TEST(Reader, KeepsIntegersAsCanonicalDigits) {
  EXPECT_EQ(json::parse("-0").as_integer().digits, "0");
  // Five thousand digits fit no built-in number type, so integers have to be held as text. Only
  // the sign of zero is dropped.
  const std::string huge(5000, '7');
  EXPECT_EQ(json::parse("-" + huge).as_integer().digits, "-" + huge);
  EXPECT_TRUE(json::parse("1.0").is_number());
  EXPECT_TRUE(json::parse("1e0").is_number());
}

TEST(Reader, KeepsTheSignOfZeroAndOfInfinity) {
  const json::Value negative_zero = json::parse("-0.0");
  // The sign bit is tested because -0.0 == 0.0 is true, so a comparison would not notice a lost
  // sign.
  EXPECT_TRUE(std::signbit(negative_zero.as_number()));
  EXPECT_TRUE(std::signbit(json::parse("-1e-999").as_number()));
  EXPECT_EQ(json::parse("-1e999").as_number(), -HUGE_VAL);
  EXPECT_TRUE(std::isnan(json::parse("NaN").as_number()));
}

TEST(Reader, JudgesOverflowByTheWholeMagnitude) {
  // Many digits before a negative exponent, or leading zeros before a
  // positive one.
  EXPECT_EQ(json::parse("1" + std::string(400, '0') + "e-50").as_number(), HUGE_VAL);
  // The 1 is the 401st decimal, so the value is 1e-401 times 1e50, or 1e-351, far below the
  // smallest double. With e390 the same digits give 1e-11, an ordinary number.
  EXPECT_EQ(json::parse("0." + std::string(400, '0') + "1e50").as_number(), 0.0);
  EXPECT_EQ(json::parse("0." + std::string(400, '0') + "1e390").as_number(), 1e-11);
}

TEST(Reader, StoresStringsAsWtf8) {
  EXPECT_EQ(json::parse(R"("\uD800")").as_string(), "\xed\xa0\x80");
  // Low before high is no pair, so each half keeps its own three bytes. In the high-low order of
  // the next check they join into the four bytes of U+1F600.
  EXPECT_EQ(json::parse(R"("\uDC00\uD800")").as_string(), "\xed\xb0\x80\xed\xa0\x80");
  EXPECT_EQ(json::parse(R"("\uD83D\uDE00")").as_string(), "\xf0\x9f\x98\x80");
  // The length is given because a string built from the literal "\0" would be empty.
  EXPECT_EQ(json::parse(R"("\u0000")").as_string(), std::string(1, '\0'));
  EXPECT_EQ(json::parse(R"("\u00e9\u20AC")").as_string(), "\xc3\xa9\xe2\x82\xac");
}

// Appended rather than "k" + a temporary string: GCC 12 at -O3 reports a
// false -Wrestrict inside std::string for that.
std::string member_name(int i) {
  std::string name(1, 'k');
  name += std::to_string(i);
  return name;
}

TEST(Reader, RepeatedNamesInALargeObjectKeepFirstPlaceAndLastValue) {
  // Enough members that the reader indexes names instead of scanning.
  std::string text = "{";
  // Each round repeats the same 500 names with new values: k7 gets 7, then 1007, then 2007, and
  // must stay at index 7 with 2007. The loop leaves a trailing comma, which the member added after
  // it makes valid.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 500; ++i) {
      text += '"' + member_name(i) + "\":" + std::to_string(round * 1000 + i) + ",";
    }
  }
  text += "\"last\":true}";
  const json::Object members = json::parse(text).as_object();
  ASSERT_EQ(members.size(), 501u);
  for (int i = 0; i < 500; ++i) {
    EXPECT_EQ(members[i].first, member_name(i));
    EXPECT_EQ(members[i].second.as_integer().digits, std::to_string(2000 + i));
  }
  EXPECT_EQ(members[500].first, "last");
}

// Plain runs are scanned a word at a time; a special byte must be seen at any
// offset within a word.
TEST(ReaderAndWriter, HandleSpecialCharactersAtEveryOffsetOfALongRun) {
  const std::pair<std::string_view, std::string_view> specials[] = {
      {"\"", R"(\")"},       {"\\", R"(\\)"},           {"\x01", R"(\u0001)"},
      {"\x7f", R"(\u007f)"}, {"\xc3\xa9", R"(\u00e9)"}, {"\x1f", R"(\u001f)"}};
  for (const auto& [raw, escaped] : specials) {
    // Twenty offsets put the special byte at each position of an eight-byte word at least twice,
    // and the 19 letters after it let the scan resume on a plain run.
    for (std::size_t at = 0; at < 20; ++at) {
      const std::string text = std::string(at, 'a') + std::string(raw) + std::string(19, 'b');
      const std::string written =
          '"' + std::string(at, 'a') + std::string(escaped) + std::string(19, 'b') + '"';
      EXPECT_EQ(json::write(json::Value(text)), written);
      EXPECT_EQ(json::parse(written).as_string(), text);
    }
  }
  // Both bytes are wrong when raw in a string: a control character must be escaped, and \xff
  // occurs nowhere in UTF-8. Thirteen letters put them beyond the first eight bytes of the run.
  EXPECT_THROW(json::parse("\"" + std::string(13, 'a') + "\x01" + "\""), json::ParseError);
  EXPECT_THROW(json::parse("\"" + std::string(13, 'a') + "\xff" + "\""), json::ParseError);
}

}  // namespace

TEST(Reader, TakesLoneSurrogatesInRawTextOnlyWhenAskedForWtf8) {
  const std::string high = "\"a\xed\xa0\x80z\"";            // U+D800 on its own
  const std::string low = "\"\xed\xb0\x80\"";               // U+DC00 on its own
  const std::string pair = "\"\xed\xa0\x80\xed\xb0\x80\"";  // must be one four-byte character
  EXPECT_THROW(json::parse(high), json::ParseError);
  EXPECT_EQ(json::write(json::parse(high, json::Encoding::wtf8)), "\"a\\ud800z\"");
  EXPECT_EQ(json::write(json::parse(low, json::Encoding::wtf8)), "\"\\udc00\"");
  EXPECT_THROW(json::parse(pair, json::Encoding::wtf8), json::ParseError);
  // WTF-8 relaxes the rule for whole surrogates only; one missing its third byte is still an
  // error.
  EXPECT_THROW(json::parse("\"\xed\xa0\"", json::Encoding::wtf8), json::ParseError);
}
