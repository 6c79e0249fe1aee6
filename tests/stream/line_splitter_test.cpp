#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "stream/line_splitter.h"

namespace sidecar {
namespace {

// Feeds `chunks` one after another; returns the lines seen after each chunk
// ("|" between lines, ";" after each chunk) and after the end of input.
std::string split(const std::vector<std::string>& chunks) {
  LineSplitter splitter;
  std::string seen;
  const auto collect = [&](std::optional<std::string_view> line) {
    seen.append(line.value()).append("|");
    return true;
  };
  for (const std::string& chunk : chunks) {
    splitter.push(chunk, collect);
    seen += ";";
  }
  splitter.finish(collect);
  return seen;
}

TEST(LineSplitter, LineEndsAndTiming) {
  struct Case {
    std::vector<std::string> chunks;
    const char* seen;
  } cases[] = {
      {{"a\nb\r\nc\rd"}, "a|b|c|;d|"},
      {{"a\r"}, ";a|"},                  // a lone CR waits for the next byte
      {{"a\r", "\n"}, ";a|;"},           // ... which may complete CR LF
      {{"a\r", "b\n"}, ";a|b|;"},        // ... or begin the next line
      {{"a\r", "\r"}, ";a|;|"},          // an empty line between two CRs
      {{"ab", "c", "d\n"}, ";;abcd|;"},  // pieces of one line
      {{"\n\n"}, "||;"},
      {{""}, ";"},
      {{"last"}, ";last|"},  // no line end at end of input
      {{"x\r\n", "\r\ny"}, "x|;|;y|"},
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.chunks), c.seen) << c.seen;
}

TEST(LineSplitter, FindsLineEndsAtEveryPositionOfLongLines) {
  // Line ends are sought eight bytes at a time: each place within a word,
  // and each word, is tried.
  for (std::size_t length = 0; length < 24; ++length) {
    for (const char* end : {"\n", "\r", "\r\n"}) {
      const std::string line(length, 'x');
      EXPECT_EQ(split({line + end + "yyyyyyyyy"}), line + "|;yyyyyyyyy|") << length << end;
    }
  }
}

TEST(LineSplitter, StopsWhenAsked) {
  LineSplitter splitter;
  int lines = 0;
  const auto stop_after_one = [&](std::optional<std::string_view>) { return ++lines < 1; };
  EXPECT_FALSE(splitter.push("a\nb\nc\n", stop_after_one));
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace sidecar
