#include "adapter/selection_end.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "adapter/script_replies.h"
#include "json/writer.h"
#include "text/utf8.h"

namespace sidecar {
namespace {

[[noreturn]] void too_large(std::string_view start) {
  throw std::runtime_error("Illustrator reported the selection's start as " + std::string(start) +
                           ", too large for the sidecar to count its end exactly");
}

json::Value integer_end(const json::Integer& start, std::int64_t length) {
  const std::string& digits = start.digits;
  std::int64_t first = 0;
  const auto [at, error] = std::from_chars(digits.data(), digits.data() + digits.size(), first);
  // A count is never negative, so this subtraction cannot overflow, whereas adding first could.
  // With length 5, the largest start accepted is 9223372036854775802.
  if (error != std::errc() || at != digits.data() + digits.size() ||
      first > std::numeric_limits<std::int64_t>::max() - length)
    too_large(digits);
  return first + length;
}

// Exact when neither addend is lost: subtracting either from the sum gives
// back the other (an error-free sum, as long as nothing overflows).
json::Value number_end(double start, std::int64_t length) {
  const auto added = static_cast<double>(length);
  const double end = start + added;
  // For 2^53 plus 1 the sum rounds back to 2^53, so `end - start` gives 0 instead of 1 and this
  // throws. Infinity minus itself is NaN, which would fail the comparison, hence the finite test.
  if (std::isfinite(start) && (end - start != added || end - added != start)) {
    std::string text;
    json::write_number(start, text);
    too_large(text);
  }
  return end;
}

}  // namespace

json::Value selection_end(const json::Value& start, std::string_view text) {
  const auto length = static_cast<std::int64_t>(text::count_code_points(text));
  if (start.is_integer()) return integer_end(start.as_integer(), length);
  if (start.is_number()) return number_end(start.as_number(), length);
  unexpected_reply("capture_selected_text");
}

}  // namespace sidecar
