#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "json/text_buffer.h"

namespace {

json::TextBuffer holding(std::string_view bytes) {
  json::TextBuffer buffer;
  buffer.append(bytes);
  return buffer;
}

// A moved-from buffer keeps working as an empty one: a session's buffer is
// moved when the vector holding the sessions grows.
TEST(TextBuffer, MovedFromBufferIsEmptyAndUsable) {
  json::TextBuffer source = holding("first line\n");
  json::TextBuffer taken(std::move(source));
  EXPECT_EQ(taken.view(), "first line\n");
  EXPECT_EQ(source.size(), 0u);
  EXPECT_EQ(source.capacity(), 0u);
  source.erase_front(3);
  source.append("again");
  EXPECT_EQ(source.view(), "again");

  json::TextBuffer target = holding("old");
  target = std::move(taken);
  EXPECT_EQ(target.view(), "first line\n");
  EXPECT_EQ(taken.size(), 0u);
  EXPECT_EQ(taken.capacity(), 0u);
  taken.erase_front(1);
  EXPECT_EQ(taken.view(), "");
}

}  // namespace
