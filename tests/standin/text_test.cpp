// Text crosses into the engine as CESU-8 and back as UTF-8 with surrogate
// pairs joined and lone surrogates kept, so that lengths and positions count
// UTF-16 units as in the real host.
#include "standin_fixture.h"
#include "text_units.h"

namespace standin_test {
namespace {

using TextTest = StandinHostTest;

// "a", U+1F600, "b", a lone low surrogate, a lone high surrogate: 6 units.
constexpr char kMixed[] =
    "a\xF0\x9F\x98\x80"
    "b\xED\xB0\x80\xED\xA0\x80";

TEST_F(TextTest, FrameTextCountsUtf16UnitsAndComesBackUnchanged) {
  open(R"({"name": "t", "frames": [{"contents": "a\ud83d\ude00b\udc00\ud800"}]})");
  const std::string frame = "app.activeDocument.textFrames[0]";
  EXPECT_EQ(run(frame + ".contents.length"), "6");
  EXPECT_EQ(run(frame + ".contents.charCodeAt(1).toString(16)"), "d83d");
  EXPECT_EQ(run(frame + ".contents"), kMixed);
  EXPECT_EQ(run("var r = " + frame + ".textRange; r.start = 3; r.end = 4; r.contents"), "b");
  run("var r = " + frame + ".textRange; r.start = 1; r.end = 3; r.contents = 'xy'; 0");
  EXPECT_EQ(*active_state().find("frames")->as_array()[0].find("contents"),
            json::Value("axyb\xED\xB0\x80\xED\xA0\x80"));
}

TEST_F(TextTest, ScriptTextCountsUtf16Units) {
  EXPECT_EQ(run("'\xF0\x9F\x98\x80'.length"), "2");
  EXPECT_EQ(run("'\\uD83D' + '\\uDE00'"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(run("'\\uDE00\\uD83D'"), "\xED\xB8\x80\xED\xA0\xBD");
  EXPECT_EQ(run(std::string("var s = '") + kMixed + "'; s.length + s"), std::string("6") + kMixed);
  EXPECT_EQ(run("'\xF0\x9F\x98\x80x'.substring(2)"), "x");
}

TEST_F(TextTest, MalformedBytesReadAsReplacementCharacters) {
  const struct {
    const char* bytes;
    std::u16string units;
  } cases[] = {
      {"\x80", u"\uFFFD"},                                // continuation without a lead
      {"\xC3", u"\uFFFD"},                                // truncated
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xE2\x82\xACz", u"\u20ACz"},
  };
  for (const auto& c : cases) EXPECT_EQ(standin::utf16_from_utf8(c.bytes), c.units) << c.bytes;
}

// The direct conversions skip ASCII and sequences they keep in runs; they
// must give what the detour through UTF-16 gives, wherever a sequence falls
// against those runs.
TEST(TextUnits, DirectConversionsMatchTheDetourThroughUtf16) {
  const std::string pieces[] = {
      "\xF0\x9F\x98\x80",          // beyond U+FFFF
      "\xED\xA0\xBD\xED\xB8\x80",  // the same as a CESU-8 pair
      "\xED\xA0\x80",              // lone high surrogate
      "\xED\xB0\x80",              // lone low surrogate
      "\xE1\xBB\x87",              // U+1EC7
      "\xC3\xA0",                  // U+00E0
      "\xEF\xBF\xBD",              // U+FFFD itself
      "\x80",                      // continuation without a lead
      "\xC0\xAF",                  // overlong
      "\xF4\x90\x80\x80",          // beyond U+10FFFF
      "\xE2\x82",                  // cut short
  };
  for (const std::string& first : pieces) {
    for (const std::string& second : pieces) {
      for (std::size_t gap : {0, 1, 7, 8, 9, 17}) {
        for (const std::string& text :
             {first + std::string(gap, 'a') + second, std::string(gap, 'b') + first + second,
              first + second + std::string(gap, 'c')}) {
          SCOPED_TRACE(testing::PrintToString(text));
          const std::u16string units = standin::utf16_from_utf8(text);
          EXPECT_EQ(standin::cesu8_from_utf8(text), standin::cesu8_from_utf16(units));
          EXPECT_EQ(standin::wtf8_from_utf8(text), standin::wtf8_from_utf16(units));
        }
      }
    }
  }
}

}  // namespace
}  // namespace standin_test
