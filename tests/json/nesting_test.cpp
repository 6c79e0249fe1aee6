/*
 * Parses arrays and objects nested a hundred thousand to a million levels deep, then writes,
 * copies, compares and destroys the deep values, since work that took a stack frame per level
 * could overflow the stack.
 */
#include <string>

#include <gtest/gtest.h>

#include "json/reader.h"
#include "json/writer.h"

namespace {

constexpr std::size_t kDeep = 100'000;

std::string nested_arrays(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(Nesting, AMillionOpenBracketsFailCleanly) {
  EXPECT_THROW(json::parse(std::string(1'000'000, '[')), json::ParseError);
  std::string objects;
  for (int i = 0; i < 1'000'000; ++i) objects += "{\"a\":";
  EXPECT_THROW(json::parse(objects), json::ParseError);
}

TEST(Nesting, DeepValuesParseWriteCopyCompareAndDestroy) {
  const std::string text = nested_arrays(kDeep);
  json::Value value = json::parse(text);
  EXPECT_EQ(json::write(value), text);
  {
    const json::Value copy = value;
    EXPECT_EQ(copy, value);
  }
  value = json::Value();  // the old tree is destroyed here
  EXPECT_TRUE(value.is_null());
}

TEST(Nesting, DeepObjectsParseAndDestroy) {
  std::string text;
  // The space after the colon matches the writer's own spacing, so its output can be compared with
  // the input itself.
  for (std::size_t i = 0; i < kDeep; ++i) text += "{\"a\": ";
  text += "1" + std::string(kDeep, '}');
  EXPECT_EQ(json::write(json::parse(text)), text);
}

TEST(Nesting, ADeepValueFailingLateIsReleased) {
  std::string text = nested_arrays(kDeep + 1);
  // The outer array already holds one finished value kDeep levels deep when the error is met.
  text.insert(text.size() - 1, 1, ',');  // [[...]],]
  EXPECT_THROW(json::parse(text), json::ParseError);
}

}  // namespace
