// Values kept as their checked text: where the text cannot stand for its
// values, and the members a reader of requests builds, keeps and drops.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "json/reader.h"
#include "json/writer.h"

namespace {

constexpr std::string_view kRead[] = {"method", "items"};
constexpr std::string_view kPassedOn[] = {"id"};

TEST(PassedOn, KeepsTheTextWhereItWritesAsItStands) {
  const json::Value frames =
      json::parse_to_pass_on(R"( [{"objectId":"1","rawText":"Vi\u1ec7t\r"}] )");
  ASSERT_TRUE(frames.is_json_text());
  EXPECT_EQ(frames.json_type(), json::Type::array);
  EXPECT_EQ(json::write(frames), R"([{"objectId": "1", "rawText": "Vi\u1ec7t\r"}])");
}

TEST(PassedOn, BuildsTheValuesWhereTheTextWouldWriteOtherwise) {
  struct Case {
    std::string text;
    json::Encoding encoding;
  };
  const Case cases[] = {
      {R"([{"a":1},{"b":2,"b":3}])", json::Encoding::utf8},  // a repeated name, deep down
      {R"({"\u0061":1,"a":2})", json::Encoding::utf8},       // the same name, spelt apart
      {R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,)"
       R"("k11":11,"k12":12,"k13":13,"k14":14,"k15":15,"k16":16,"k3":3})",
       json::Encoding::utf8},
  };
  for (const Case& c : cases) {
    const json::Value passed_on = json::parse_to_pass_on(c.text, c.encoding);
    EXPECT_FALSE(passed_on.is_json_text()) << c.text;
    EXPECT_EQ(json::write(passed_on), json::write(json::parse(c.text, c.encoding))) << c.text;
  }
}

TEST(PassedOn, AnEscapedSurrogateBesideARawOneIsWrittenAsThePairOfEscapes) {
  // In WTF-8 text a lone surrogate may stand raw; a high and a low one side
  // by side, one escaped and one raw, are the halves of one character.
  struct Case {
    std::string text;
    std::string written;
  } cases[] = {
      {"\"\\ud83d\xed\xb8\x80\"", R"("\ud83d\ude00")"},
      {"\"\xed\xa0\xbd\\ude00\"", R"("\ud83d\ude00")"},
      {"\"a\\uD83D\xed\xb8\x80"
       "b\\n\xed\xa0\xbd\\uDE00\"",
       R"("a\ud83d\ude00b\n\ud83d\ude00")"},
      // Low before high, or apart: two lone surrogates.
      {"\"\xed\xb8\x80\\ud83d\"", R"("\ude00\ud83d")"},
      {"\"\\ud83d \xed\xb8\x80\"", R"("\ud83d \ude00")"},
  };
  for (const Case& c : cases) {
    const json::Value passed_on = json::parse_to_pass_on(c.text, json::Encoding::wtf8);
    EXPECT_EQ(json::write(passed_on), c.written) << c.written;
    EXPECT_EQ(json::write(json::parse(c.text, json::Encoding::wtf8)), c.written) << c.written;
  }
}

TEST(PassedOn, AKeptTextTellsItsTypeAndAnEmptyContainerWithoutBeingRead) {
  struct Case {
    const char* text;
    json::Type type;
    bool empty_container;
  };
  const Case cases[] = {
      {" [ \r\n\t ] ", json::Type::array, true}, {"{}", json::Type::object, true},
      {"[[]]", json::Type::array, false},        {R"( {"a": {}} )", json::Type::object, false},
      {R"("[]")", json::Type::string, false},    {" -0 ", json::Type::integer, false},
      {"1e2", json::Type::number, false},        {"-Infinity", json::Type::number, false},
      {"false", json::Type::boolean, false},     {"null", json::Type::null, false},
  };
  for (const Case& c : cases) {
    const json::Value kept = json::parse_to_pass_on(c.text);
    ASSERT_TRUE(kept.is_json_text()) << c.text;
    EXPECT_EQ(kept.as_json_text().type(), c.type) << c.text;
    EXPECT_EQ(kept.as_json_text().is_empty_container(), c.empty_container) << c.text;
  }
}

TEST(PassedOn, CopiesShareTheText) {
  const json::Value text = json::parse_to_pass_on("[" + std::string(1000, '1') + "]");
  const json::Value copy = text;  // NOLINT(performance-unnecessary-copy-initialization)
  EXPECT_EQ(copy.as_json_text().text().data(), text.as_json_text().text().data());
}

TEST(Members, ReadsTheNamedKeepsThePassedOnAndDropsTheRest) {
  const json::Value request = json::parse_members(
      R"({"id": [1e2, {"a": -0}], "padding": [0, [0, {"x": "\u00e9"}]], "method": "m",)"
      R"( "items": [{"start": 1}], "id2": 7})",
      kRead, kPassedOn);
  const json::Object& members = request.as_object();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].first, "id");
  ASSERT_TRUE(members[0].second.is_json_text());
  EXPECT_EQ(json::write(members[0].second), R"([100.0, {"a": 0}])");
  EXPECT_EQ(members[1].first, "method");
  EXPECT_EQ(members[1].second.as_string(), "m");
  EXPECT_EQ(members[2].first, "items");
  EXPECT_TRUE(members[2].second.is_json_text());  // a container, read only for its type
  EXPECT_EQ(members[2].second.json_type(), json::Type::array);
  EXPECT_EQ(json::write(members[2].second), R"([{"start": 1}])");
}

TEST(Members, TheLastOfARepeatedNameCountsInTheFirstOnesPlace) {
  const json::Value request = json::parse_members(
      R"({"method": "a", "\u0069d": 1, "x": 0, "method": "b", "id": {"c": 1, "c": 2}})", kRead,
      kPassedOn);
  const json::Object& members = request.as_object();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].second.as_string(), "b");
  EXPECT_EQ(members[1].first, "id");
  EXPECT_FALSE(members[1].second.is_json_text());  // its own names repeat
  EXPECT_EQ(json::write(members[1].second), R"({"c": 2})");
}

TEST(Members, AValueThatIsNoObjectIsPassedOnWhole) {
  for (std::string_view text : {"[1, 2]", "\"id\"", " 7 ", "null"}) {
    const json::Value value = json::parse_members(text, kRead, kPassedOn);
    EXPECT_FALSE(value.is_object()) << text;
    EXPECT_EQ(json::write(value), json::write(json::parse(text))) << text;
  }
  EXPECT_EQ(json::parse_members(" {} ", kRead, kPassedOn).as_object().size(), 0u);
}

TEST(Members, AFaultInADroppedMemberFailsTheWholeText) {
  for (std::string_view text :
       {R"({"id": 1, "x": [1, 2,]})", R"({"id": 1, "x": "\q"})", R"({"id": 1, "x": 01})",
        R"({"id": 1, "x": {"a" 1}})", "{\"id\": 1, \"x\": \"\xff\"}", R"({"id": 1, "x": [[[]]})",
        R"({"id": 1 "x": 2})", R"({"id": 1, "x": 2} x)", R"({"id": 1,})"}) {
    EXPECT_THROW(json::parse_members(text, kRead, kPassedOn), json::ParseError) << text;
  }
}

}  // namespace
