#include "adapter/whole_number.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "text/unicode_digits.h"
#include "text/unicode_space.h"
#include "text/utf8.h"

namespace sidecar {
namespace {

// Writes `magnitude` * 2^`shift` in decimal. Limbs hold nine decimal digits
// each, least significant first; doubling in steps of 2^28 keeps every
// intermediate product below 2^58.
std::string shifted_decimal(std::uint64_t magnitude, int shift) {
  constexpr std::uint32_t kLimbBase = 1'000'000'000;
  constexpr int kMaxStep = 28;
  std::vector<std::uint32_t> limbs;
  for (; magnitude != 0; magnitude /= kLimbBase) {
    limbs.push_back(static_cast<std::uint32_t>(magnitude % kLimbBase));
  }
  while (shift > 0) {
    const int step = shift < kMaxStep ? shift : kMaxStep;
    shift -= step;
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t product = (static_cast<std::uint64_t>(limb) << step) + carry;
      limb = static_cast<std::uint32_t>(product % kLimbBase);
      carry = product / kLimbBase;
    }
    for (; carry != 0; carry /= kLimbBase) {
      limbs.push_back(static_cast<std::uint32_t>(carry % kLimbBase));
    }
  }
  if (limbs.empty()) return "0";
  std::string text = std::to_string(limbs.back());
  for (auto limb = limbs.rbegin() + 1; limb != limbs.rend(); ++limb) {
    const std::string part = std::to_string(*limb);
    text.append(9 - part.size(), '0');
    text += part;
  }
  return text;
}

// The exact digits of the finite `number` without its fraction.
std::string truncated_digits(double number) {
  const double whole = std::trunc(std::fabs(number));
  std::string digits;
  if (whole < 0x1p64) {
    digits = std::to_string(static_cast<std::uint64_t>(whole));
  } else {
    // whole = mantissa * 2^(exponent - 53) exactly, with a 53-bit mantissa.
    int exponent = 0;
    const double fraction = std::frexp(whole, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    digits = shifted_decimal(mantissa, exponent - 53);
  }
  if (number < 0 && digits != "0") digits.insert(0, 1, '-');
  return digits;
}

// U+001C to U+001F separate data; they are not taken as white space around
// a number.
bool is_space_around_number(char32_t c) {
  return text::is_unicode_space(c) && (c < 0x1C || c > 0x1F);
}

// The canonical digits of `text`, or nothing when it is not a whole number.
std::optional<std::string> parse_whole_number(std::string_view text) {
  std::vector<char32_t> chars;
  if (!text::for_each_wtf8_code_point(text, [&chars](char32_t c) {
        chars.push_back(c);
        return true;
      }))
    return std::nullopt;
  auto begin = chars.begin();
  auto end = chars.end();
  while (begin != end && is_space_around_number(*begin)) ++begin;
  while (begin != end && is_space_around_number(*(end - 1))) --end;

  const bool negative = begin != end && *begin == U'-';
  if (begin != end && (*begin == U'-' || *begin == U'+')) ++begin;

  std::string digits;
  bool after_digit = false;
  for (; begin != end; ++begin) {
    if (*begin == U'_' && after_digit) {
      after_digit = false;
      continue;
    }
    const std::optional<int> value = text::decimal_digit_value(*begin);
    if (!value) return std::nullopt;
    if (!(digits.empty() && *value == 0)) digits += static_cast<char>('0' + *value);
    after_digit = true;
  }
  // No digit at all, or an underscore at the end.
  if (!after_digit) return std::nullopt;
  if (digits.empty()) return "0";
  if (negative) digits.insert(0, 1, '-');
  return digits;
}

}  // namespace

std::string to_whole_number(const json::Value& value, std::string_view name) {
  switch (value.type()) {
    case json::Value::Type::integer:
      return value.as_integer().digits;
    case json::Value::Type::boolean:
      return value.as_bool() ? "1" : "0";
    case json::Value::Type::number:
      if (std::isfinite(value.as_number())) return truncated_digits(value.as_number());
      break;
    case json::Value::Type::string:
      if (auto digits = parse_whole_number(value.as_string())) return *std::move(digits);
      break;
    default:
      break;
  }
  throw std::invalid_argument(std::string(name) + " must be a whole number");
}

}  // namespace sidecar
