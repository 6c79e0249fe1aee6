/*
 * Feeds JSON written by hand to with_normalised_texts and compares the whole output, so each raw
 * text must keep its own escapes while its normalised text follows it directly. The output is then
 * parsed and checked a second way, against normalise_line_ends run on the decoded raw text. Frames
 * with no string under the key rawText must come back unchanged, and malformed JSON must throw.
 */
#include "adapter/normalised_text.h"

#include <gtest/gtest.h>

#include <string>

#include "json/reader.h"
#include "json/writer.h"

namespace sidecar {
namespace {

// Each case: a frame's text as JSON (a script's escapes or others JSON
// allows), and the normalised text the client reads.
TEST(NormalisedTextTest, EachRawTextGetsItsTextRightAfterIt) {
  const struct {
    const char* raw;
    const char* text;
  } cases[] = {
      {R"("")", R"("")"},
      {R"("a\rb\u0003c\nd")", R"("a\nb\nc\nd")"},
      {R"("\u000D\u000d\u0003\u0003")", R"("\n\n\n\n")"},
      {R"("\\r\\u0003 stays")", R"("\\r\\u0003 stays")"},
      {R"("\\\r")", R"("\\\n")"},
      {R"("\u0030\u00033 \"rawText\": \"x\"")", R"("\u0030\n3 \"rawText\": \"x\"")"},
      {R"("\ud83d\ude00\ud800 vi\u1ec7t Vi\u1EC7t\t")",
       R"("\ud83d\ude00\ud800 vi\u1ec7t Vi\u1EC7t\t")"},
  };
  for (const auto& c : cases) {
    // The first frame also has rawText as a value ahead of the key, and the second has a space
    // before its colon. Searching for the bare word, or for the key with its colon attached, would
    // go wrong on one of them.
    const std::string frames = std::string(R"([{"objectId":"1","frameName":"rawText","rawText":)") +
                               c.raw + R"(},{"rawText" : )" + c.raw + "}]";
    const std::string expected =
        std::string(R"([{"objectId":"1","frameName":"rawText","rawText":)") + c.raw +
        R"(,"text":)" + c.text + R"(},{"rawText" : )" + c.raw + R"(,"text":)" + c.text + "}]";
    EXPECT_EQ(with_normalised_texts(frames), expected) << c.raw;
    // What the client reads: the same as normalising the decoded text.
    const json::Value parsed = json::parse(with_normalised_texts(frames), json::Encoding::wtf8);
    std::string decoded = parsed.as_array()[0].find("rawText")->as_string();
    normalise_line_ends(decoded);
    EXPECT_EQ(*parsed.as_array()[0].find("text"), json::Value(decoded)) << c.raw;
  }
  EXPECT_EQ(with_normalised_texts("[]"), "[]");
}

TEST(NormalisedTextTest, OnlyStringValuesOfRawTextAreNormalised) {
  for (const char* frames : {R"([{"rawText":5,"a":"\r"}])", R"([{"rawText":{"rawText":null}}])",
                             R"([{"x":"rawText","y":["rawText","\r"]}])"}) {
    EXPECT_EQ(with_normalised_texts(frames), frames);
  }
  // In turn: a string left open, a raw CR inside a string, and a second value after the first.
  for (const char* not_json : {R"([{"rawText":"\r})", "[{\"rawText\":\"a\rb\"}]", "[] []"}) {
    EXPECT_THROW(with_normalised_texts(not_json), json::ParseError) << not_json;
  }
}

}  // namespace
}  // namespace sidecar
