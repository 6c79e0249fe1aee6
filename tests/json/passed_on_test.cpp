// Values kept as their checked text: where the text cannot stand for its
// values, and the members a reader of requests builds, keeps and drops.
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "json/reader.h"
#include "json/writer.h"

namespace {

// The two name lists that the Members tests hand to parse_members. A member named in kRead comes
// back as its value, except that a container stays kept text, one named in kPassedOn stays kept
// text whatever it holds, and a name in neither list is dropped.
constexpr std::string_view kRead[] = {"method", "items"};
constexpr std::string_view kPassedOn[] = {"id"};

TEST(PassedOn, KeepsTheTextWhereItWritesAsItStands) {
  // The spaces around the array are there to show that the writer does not copy the kept text byte
  // for byte: they vanish, and a space appears after each colon and comma between members, while
  // the escapes stay as they came.
  const json::Value frames =
      json::parse_to_pass_on(R"( [{"objectId":"1","rawText":"Vi\u1ec7t\r"}] )");
  ASSERT_TRUE(frames.is_json_text());
  EXPECT_EQ(frames.json_type(), json::Type::array);
  EXPECT_EQ(json::write(frames), R"([{"objectId": "1", "rawText": "Vi\u1ec7t\r"}])");
}

// A repeated name is resolved in the text kept, as reading the values
// resolves it: the name where it first stood, with its last value. The rest
// of the text stays as it came.
TEST(PassedOn, KeepsTheTextOfTheValuesWhereNamesRepeat) {
  const struct {
    std::string text;
    // Compared byte for byte, so spacing counts. In the fourth case the first "a" takes the value
    // "last", and each later "a" goes together with the comma before it; the spaces that stood
    // around those members remain, which leaves three before the closing brace.
    std::string kept;
  } cases[] = {
      {R"([{"a":1},{"b":2,"b":3}])", R"([{"a":1},{"b":3}])"},  // deep down
      {R"({"\u0061":1,"a":2})", R"({"\u0061":2})"},            // the same name, spelt apart
      {R"({"a":1,"b":2,"a":[3,{"c":4,"c":5}],"b":{}})", R"({"a":[3,{"c":5}],"b":{}})"},
      {R"({ "a" : 1 , "b":2 ,"a":"x" , "a" :  "last" })", R"({ "a" : "last" , "b":2   })"},
      {R"({"a":{"x":1,"x":2},"a":{"y":1,"y":[{"z":0,"z":true}]}})", R"({"a":{"y":[{"z":true}]}})"},
      {R"([{"a":0,"a":1},{"a":0,"a":1}, 7])", R"([{"a":1},{"a":1}, 7])"},
      {R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,)"
       R"("k11":11,"k12":12,"k13":13,"k14":14,"k15":15,"k16":16,"k3":33})",
       R"({"k0":0,"k1":1,"k2":2,"k3":33,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,)"
       R"("k11":11,"k12":12,"k13":13,"k14":14,"k15":15,"k16":16})"},
  };
  for (const auto& c : cases) {
    const json::Value passed_on = json::parse_to_pass_on(c.text);
    ASSERT_TRUE(passed_on.is_json_text()) << c.text;
    EXPECT_EQ(passed_on.as_json_text().text(), c.kept) << c.text;
    const std::string written = json::write(passed_on);
    // Reading the values is the reference here: whatever was cut from the kept text, both routes
    // must write the same bytes.
    EXPECT_EQ(written, json::write(json::parse(c.text))) << c.text;
    // The size is that of the writing, not of the kept text: [{"a":1},{"b":3}] has 17 bytes but is
    // written in 20, with two spaces after colons and one after a comma.
    EXPECT_EQ(passed_on.as_json_text().written_size(), written.size()) << c.text;
  }
}

TEST(PassedOn, AnEscapedSurrogateBesideARawOneIsWrittenAsThePairOfEscapes) {
  // In WTF-8 text a lone surrogate may stand raw; a high and a low one side
  // by side, one escaped and one raw, are the halves of one character.
  struct Case {
    // The bytes ED A0 BD are U+D83D and ED B8 80 are U+DE00, together U+1F600. One literal is
    // split before its "b" because a hex escape would otherwise take that letter as another digit.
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
    // Surrogates standing raw are not valid UTF-8, so both readers have to be told that the text
    // is WTF-8.
    const json::Value passed_on = json::parse_to_pass_on(c.text, json::Encoding::wtf8);
    EXPECT_EQ(json::write(passed_on), c.written) << c.written;
    EXPECT_EQ(json::write(json::parse(c.text, json::Encoding::wtf8)), c.written) << c.written;
  }
}

// A string that quotes a kept text writes as the string of the text's
// writing would, and takes the room it says.
TEST(PassedOn, AQuotedTextWritesAsTheStringOfItsWriting) {
  // Texts whose writing differs from their own bytes, apart from the last: [ 0 , 1e2 ] is written
  // [0, 100.0], and the repeated "a" leaves one member. Quoting the bytes as they came would
  // therefore fail.
  for (std::string_view text :
       {R"([ 0 , 1e2 ])", R"({"a":"\u00e9\n\"q\\","b":[true,null]})",
        "[\"Vi\xe1\xbb\x87t \xf0\x9f\x98\x80\", -0, \"\\/\\ud800\"]", R"({"a":1,"a":{}})", "[]"}) {
    const json::Value kept = json::parse_to_pass_on(std::string(text));
    const json::Value quoted = json::quoted("Unknown method: \u00e9 ", kept.as_json_text());
    EXPECT_EQ(quoted.json_type(), json::Type::string) << text;
    const std::string written = json::write(quoted);
    // The expected string is built the long way: the kept text is written, joined to the prefix
    // and written again as a string, so a quote inside it is escaped twice.
    EXPECT_EQ(written, json::write(json::Value("Unknown method: \u00e9 " + json::write(kept))))
        << text;
    // For [] the size is 27: 16 bytes up to the é, 6 for its escape, 1 space, the 2 brackets and
    // the 2 outer quotes.
    EXPECT_EQ(quoted.as_json_text().written_size(), written.size()) << text;
  }
}

TEST(PassedOn, AKeptTextTellsItsTypeAndAnEmptyContainerWithoutBeingRead) {
  struct Case {
    const char* text;
    json::Type type;
    // Concerns the outermost value alone: [[]] holds an element and so is not empty, and a string
    // that reads "[]" is no container.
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
  // This has to be a real copy; a reference would make the pointer comparison below true whatever
  // copying does.
  const json::Value copy = text;  // NOLINT(performance-unnecessary-copy-initialization)
  EXPECT_EQ(copy.as_json_text().text().data(), text.as_json_text().text().data());
}

TEST(Members, ReadsTheNamedKeepsThePassedOnAndDropsTheRest) {
  const json::Value request = json::parse_members(
      R"({"id": [1e2, {"a": -0}], "padding": [0, [0, {"x": "\u00e9"}]], "method": "m",)"
      R"( "items": [{"start": 1}], "id2": 7})",
      kRead, kPassedOn);
  // The members stand in the order of the text, not of the name lists. "id2" is dropped although
  // it begins with a listed name, since names must match whole.
  const json::Object& members = request.as_object();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].first, "id");
  ASSERT_TRUE(members[0].second.is_json_text());
  // Kept text still goes through the writer's number forms: 1e2 comes out as 100.0 and -0 as 0.
  EXPECT_EQ(json::write(members[0].second), R"([100.0, {"a": 0}])");
  EXPECT_EQ(members[1].first, "method");
  EXPECT_EQ(members[1].second.as_string(), "m");
  EXPECT_EQ(members[2].first, "items");
  EXPECT_TRUE(members[2].second.is_json_text());  // a container, read only for its type
  EXPECT_EQ(members[2].second.json_type(), json::Type::array);
  EXPECT_EQ(json::write(members[2].second), R"([{"start": 1}])");
}

TEST(Members, TellsTheNameOfTheFirstMemberDropped) {
  std::optional<std::string> dropped;
  json::parse_members(R"({"id": 1, "method": "m", "items": [], "\u00e9t\u00e9": {"x": 1}, "b": 2})",
                      kRead, kPassedOn, &dropped);
  // The name is reported with its escapes decoded, and the later "b" does not replace it.
  EXPECT_EQ(dropped, std::optional<std::string>("\u00e9t\u00e9"));
  // A leftover value shows that the call clears the output when nothing is dropped. "nested" does
  // not count, being inside a listed member.
  dropped = "stale";
  json::parse_members(R"({"id": 1, "method": "m", "items": {"nested": 1}})", kRead, kPassedOn,
                      &dropped);
  EXPECT_EQ(dropped, std::nullopt);
}

TEST(Members, TheLastOfARepeatedNameCountsInTheFirstOnesPlace) {
  const json::Value request = json::parse_members(
      R"({"method": "a", "\u0069d": 1, "x": 0, "method": "b", "id": {"c": 1, "c": 2}})", kRead,
      kPassedOn);
  const json::Object& members = request.as_object();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].second.as_string(), "b");
  EXPECT_EQ(members[1].first, "id");
  EXPECT_TRUE(members[1].second.is_json_text());  // its own names resolved
  EXPECT_EQ(json::write(members[1].second), R"({"c": 2})");
}

TEST(Members, AValueThatIsNoObjectIsPassedOnWhole) {
  for (std::string_view text : {"[1, 2]", "\"id\"", " 7 ", "null"}) {
    const json::Value value = json::parse_members(text, kRead, kPassedOn);
    EXPECT_FALSE(value.is_object()) << text;
    EXPECT_EQ(json::write(value), json::write(json::parse(text))) << text;
  }
  // An empty object is still read as an object, unlike the values above, and simply has no
  // members.
  EXPECT_EQ(json::parse_members(" {} ", kRead, kPassedOn).as_object().size(), 0u);
}

TEST(Members, AFaultInADroppedMemberFailsTheWholeText) {
  // The first six texts break inside the dropped "x": a trailing comma, an unknown escape, a
  // leading zero, a missing colon, a byte that is not UTF-8, an unclosed array. The last three
  // break around the members instead.
  for (std::string_view text :
       {R"({"id": 1, "x": [1, 2,]})", R"({"id": 1, "x": "\q"})", R"({"id": 1, "x": 01})",
        R"({"id": 1, "x": {"a" 1}})", "{\"id\": 1, \"x\": \"\xff\"}", R"({"id": 1, "x": [[[]]})",
        R"({"id": 1 "x": 2})", R"({"id": 1, "x": 2} x)", R"({"id": 1,})"}) {
    EXPECT_THROW(json::parse_members(text, kRead, kPassedOn), json::ParseError) << text;
  }
}

}  // namespace
