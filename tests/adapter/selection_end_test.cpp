/*
 * Checks selection_end, which adds the number of code points in a text to the start a script
 * reported. Integers must stay within the signed 64-bit range and doubles must give an exact sum;
 * otherwise the call throws. Results are compared as written JSON, which tells 4.5 from an integer
 * and lets NaN be compared at all, as NaN equals nothing.
 */
#include "adapter/selection_end.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "json/value.h"
#include "json/writer.h"

namespace sidecar {
namespace {

struct Case {
  const char* label;
  // An Integer holds its decimal digits as text, so a start beyond 64 bits can be put in a case.
  json::Value start;
  std::string text;
  std::string end;  // as written in the reply; empty: refused
};

// The mixed text holds four code points, so 3 becomes 7. At 2^53 a double can step by 2 but not by
// 1, so "ab" is accepted and "a" refused.
TEST(SelectionEndTest, AddsCodePointsExactlyOrRefuses) {
  const std::string astral = "\xF0\x9F\x98\x80";  // one code point, two UTF-16 units
  const std::string lone = "\xED\xA0\x80";        // a lone surrogate counts one
  const std::vector<Case> cases = {
      {"empty text", json::Integer{"7"}, "", "7"},
      {"code points, not bytes", json::Integer{"3"}, "\xE1\xBB\x87" + astral + lone + "a", "7"},
      {"negative start", json::Integer{"-1"}, "ab", "1"},
      {"largest that fits", json::Integer{"9223372036854775805"}, "ab", "9223372036854775807"},
      {"one past the largest", json::Integer{"9223372036854775806"}, "ab", ""},
      {"2^63 itself", json::Integer{"9223372036854775808"}, "", ""},
      {"far beyond", json::Integer{"123456789012345678901234567890"}, "a", ""},
      {"smallest int64", json::Integer{"-9223372036854775808"}, "a", "-9223372036854775807"},
      {"below the smallest", json::Integer{"-9223372036854775809"}, "a", ""},
      {"double, exact", 2.5, "ab", "4.5"},
      {"double at 2^53, exact", 9007199254740992.0, "ab", "9007199254740994.0"},
      {"double at 2^53, one lost", 9007199254740992.0, "a", ""},
      {"double far beyond", 1e21, "abc", ""},
      {"double, empty text", 1e21, "", "1e+21"},
      {"infinite start comes back", std::numeric_limits<double>::infinity(), "ab", "Infinity"},
      {"NaN start comes back", std::numeric_limits<double>::quiet_NaN(), "ab", "NaN"},
  };
  for (const Case& c : cases) {
    // An empty `end` means the call must throw, even for an empty text: 2^63 is refused although
    // nothing is added to it.
    if (c.end.empty()) {
      EXPECT_THROW(selection_end(c.start, c.text), std::runtime_error) << c.label;
    } else {
      EXPECT_EQ(json::write(selection_end(c.start, c.text)), c.end) << c.label;
    }
  }
}

TEST(SelectionEndTest, TheMessageNamesTheStart) {
  try {
    selection_end(json::Integer{"9223372036854775807"}, "ab");
    FAIL() << "no failure";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "Illustrator reported the selection's start as 9223372036854775807, too large for "
              "the sidecar to count its end exactly");
  }
}

TEST(SelectionEndTest, AStartThatIsNoNumberIsAnUnexpectedReply) {
  // A text is refused even when it spells a number.
  EXPECT_THROW(selection_end(json::Value("5"), "a"), std::runtime_error);
  EXPECT_THROW(selection_end(json::Value(nullptr), "a"), std::runtime_error);
}

}  // namespace
}  // namespace sidecar
