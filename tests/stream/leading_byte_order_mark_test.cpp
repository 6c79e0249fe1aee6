#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stream/leading_byte_order_mark.h"

namespace sidecar {
namespace {

// Feeds `chunks` one after another; returns what is handed on ("|" after
// each piece, ";" after each chunk) and after the end of input.
std::string pass(const std::vector<std::string>& chunks) {
  LeadingByteOrderMark mark;
  std::string seen;
  const auto collect = [&](std::string_view bytes) {
    seen.append(bytes).append("|");
    return true;
  };
  for (const std::string& chunk : chunks) {
    mark.push(chunk, collect);
    seen += ";";
  }
  mark.finish(collect);
  return seen;
}

TEST(LeadingByteOrderMark, OnlyTheMarkThatOpensTheInputIsDropped) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::vector<std::string> chunks;
    std::string seen;
  } cases[] = {
      {{bom + "{}\n"}, "{}\n|;"},
      {{"\xEF", "\xBB", "\xBF{}"}, ";;{}|;"},  // a byte at a time
      {{"\xEF\xBB", "\xBF", "{}"}, ";;{}|;"},  // the chunk ends with the mark
      {{bom + bom}, bom + "|;"},               // a second mark is the line's
      {{"{}", bom}, "{}|;" + bom + "|;"},      // ... as is one after the start
      {{"\xEF\xBBx"}, "\xEF\xBB|x|;"},         // the start of a mark, then not
      {{"\xEF", "x"}, ";\xEF|x|;"},            // ... across chunks
      {{"\xEF\xBB"}, ";\xEF\xBB|"},            // ... cut off by the end of input
      {{"x"}, "x|;"},
      {{""}, ";"},
  };
  for (const Case& c : cases) EXPECT_EQ(pass(c.chunks), c.seen) << c.seen;
}

TEST(LeadingByteOrderMark, StopsWhenAsked) {
  LeadingByteOrderMark mark;
  int pieces = 0;
  const auto stop = [&](std::string_view) { return ++pieces > 1; };
  EXPECT_TRUE(mark.push("\xEF", stop));
  EXPECT_FALSE(mark.push("x", stop));  // the held byte was refused
  EXPECT_EQ(pieces, 1);
}

}  // namespace
}  // namespace sidecar
