/*
 * Checks copying, assignment, equality and member lookup of the JSON value type. Most values come
 * from json::parse and are compared as whole trees, so the copy and assignment tests rely on the
 * equality rules tested further down.
 */
#include <utility>

#include <gtest/gtest.h>

#include "json/reader.h"
#include "json/value.h"

namespace {

TEST(Value, CopiesAreDeepAndEqual) {
  const json::Value original = json::parse(R"({"a": [1, {"b": "c"}, []], "d": null})");
  json::Value copy = original;
  EXPECT_EQ(copy, original);
  // Changes the innermost string "c"; storage shared at any level would change the original too
  // and keep the two equal.
  copy.as_object()[0].second.as_array()[1].as_object()[0].second = "changed";
  EXPECT_NE(copy, original);
  copy = original;
  EXPECT_EQ(copy, original);
}

TEST(Value, CanBeReplacedByItsOwnPart) {
  json::Value value = json::parse(R"({"result": ["a", {"b": 1}]})");
  // The source lies inside the value being replaced, so assignment must secure it before the old
  // contents are destroyed.
  value = value.as_object()[0].second;
  EXPECT_EQ(value, json::parse(R"(["a", {"b": 1}])"));
  value = std::move(value.as_array()[1]);
  EXPECT_EQ(value, json::parse(R"({"b": 1})"));
  value = std::move(value.as_object()[0].second);
  EXPECT_EQ(value, json::Value(1));
}

// Member order counts, and so does the kind of number: the integer 1 differs from 1.0.
TEST(Value, EqualityIsStructural) {
  EXPECT_EQ(json::parse("[1, 2.0, \"x\"]"), json::Value(json::Array{1, 2.0, "x"}));
  EXPECT_NE(json::parse("1"), json::parse("1.0"));
  EXPECT_NE(json::parse("[1, 2]"), json::parse("[1]"));
  EXPECT_NE(json::parse(R"({"a": 1, "b": 2})"), json::parse(R"({"b": 2, "a": 1})"));
  EXPECT_NE(json::parse(R"({"a": [1]})"), json::parse(R"({"a": [2]})"));
  EXPECT_NE(json::parse("NaN"), json::parse("NaN"));
  EXPECT_NE(json::parse("[]"), json::parse("{}"));
}

TEST(Value, FindsMembersByName) {
  const json::Value object = json::parse(R"({"id": 5, "method": "x"})");
  ASSERT_NE(object.find("method"), nullptr);
  EXPECT_EQ(object.find("method")->as_string(), "x");
  EXPECT_EQ(object.find("missing"), nullptr);
  // Looking up a name in an array yields a null pointer, not an exception.
  EXPECT_EQ(json::parse("[1]").find("id"), nullptr);
}

}  // namespace
