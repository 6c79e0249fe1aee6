/*
 * Converts JSON number text to doubles and lays doubles out as text. Text with a fraction or
 * exponent goes through both directions in written_number, so 1E2 comes out as 100.0, while
 * integral text never becomes a double and so cannot lose digits to rounding. write_number and
 * written_number share put_number, which keeps their layouts identical. Nothing is kept between
 * calls: output goes to the caller's buffer or string.
 */
#include "json/double_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "json/writer.h"

namespace json {
namespace detail {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether a number that is too large or too small for a double is large: the
// power of ten of its first significant digit is then positive, otherwise
// far below zero.
bool out_of_range_is_large(std::string_view text) {
  // `text` must not be empty, since front() is read unchecked.
  std::size_t i = text.front() == '-' ? 1 : 0;
  const std::size_t int_begin = i;
  while (i < text.size() && is_digit(text[i])) ++i;
  const std::size_t int_end = i;
  std::size_t frac_begin = i;
  if (i < text.size() && text[i] == '.') {
    frac_begin = ++i;
    while (i < text.size() && is_digit(text[i])) ++i;
  }
  const std::size_t frac_end = i;
  std::int64_t exponent = 0;
  bool negative_exponent = false;
  if (i < text.size()) {  // 'e' or 'E'
    ++i;
    if (text[i] == '-' || text[i] == '+') negative_exponent = text[i++] == '-';
    // Clamping after each digit keeps the next multiplication by ten within 64 bits, however long
    // the exponent is.
    constexpr std::int64_t kCap = std::int64_t{1} << 40;  // far beyond any double
    for (; i < text.size(); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), kCap);
  }
  if (negative_exponent) exponent = -exponent;

  std::int64_t lead_power = 0;
  const auto nonzero = [](char c) { return c != '0'; };
  const auto int_digits = text.substr(int_begin, int_end - int_begin);
  if (auto it = std::find_if(int_digits.begin(), int_digits.end(), nonzero);
      it != int_digits.end()) {
    // 1234 gives 3, the power of ten of its first digit; 0.00123 takes the other branch and gives
    // -3.
    lead_power = int_digits.end() - it - 1;
  } else {
    const auto frac_digits = text.substr(frac_begin, frac_end - frac_begin);
    lead_power =
        -(std::find_if(frac_digits.begin(), frac_digits.end(), nonzero) - frac_digits.begin() + 1);
  }
  return lead_power + exponent > 0;
}

}  // namespace

double decimal_to_double(std::string_view text) {
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports overflow and underflow with the same error and leaves `value` untouched, so
  // the text itself has to tell which it was.
  if (result.ec == std::errc::result_out_of_range) {
    const double magnitude =
        out_of_range_is_large(text) ? std::numeric_limits<double>::infinity() : 0.0;
    return text.front() == '-' ? -magnitude : magnitude;
  }
  return value;
}

char* put_number(double number, char* o) {
  auto put = [&o](std::string_view text) {
    std::memcpy(o, text.data(), text.size());
    o += text.size();
  };
  // Only NaN differs from itself.
  if (number != number) {
    put("NaN");
    return o;
  }
  if (number == std::numeric_limits<double>::infinity()) {
    put("Infinity");
    return o;
  }
  if (number == -std::numeric_limits<double>::infinity()) {
    put("-Infinity");
    return o;
  }
  // Shortest round-trip digits in the form "-d.ddde+XX", laid out again the
  // way Python's float repr does: plain notation for decimal exponents from
  // -4 to 15, always with a fraction; otherwise mantissa and exponent.
  std::array<char, 32> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                    std::chars_format::scientific);
  const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const std::size_t e_pos = text.find('e');
  std::string_view mantissa = text.substr(0, e_pos);
  if (mantissa.front() == '-') {
    *o++ = '-';
    mantissa.remove_prefix(1);
  }
  std::array<char, 20> digits;  // at most 17 significant digits
  std::size_t count = 0;
  for (char c : mantissa) {
    if (c != '.') digits[count++] = c;
  }
  const std::string_view significant(digits.data(), count);
  int exponent = 0;
  // Skips the 'e' and its sign, because from_chars accepts no leading plus; the sign is applied
  // afterwards.
  std::from_chars(text.data() + e_pos + 2, text.data() + text.size(), exponent);
  if (text[e_pos + 1] == '-') exponent = -exponent;

  if (exponent >= 16 || exponent < -4) {
    *o++ = significant.front();
    if (count > 1) {
      *o++ = '.';
      put(significant.substr(1));
    }
    put(exponent < 0 ? "e-" : "e+");
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // The exponent has at least two digits, as in 1e-05.
    if (magnitude < 10) *o++ = '0';
    o = std::to_chars(o, o + 4, magnitude).ptr;
  } else if (exponent < 0) {
    put("0.");
    // 0.00012 has the digits 12 and exponent -4, so three zeros follow the point.
    o = std::fill_n(o, -exponent - 1, '0');
    put(significant);
  } else {
    // Digits before the point: 123.45 has exponent 2, so three of its five digits come first. For
    // 100.0 the single digit 1 is padded with two zeros. Zero has the digit 0 and exponent 0,
    // giving 0.0, or -0.0 with its sign.
    const auto int_count = static_cast<std::size_t>(exponent) + 1;
    if (count <= int_count) {
      put(significant);
      o = std::fill_n(o, int_count - count, '0');
      put(".0");
    } else {
      put(significant.substr(0, int_count));
      *o++ = '.';
      put(significant.substr(int_count));
    }
  }
  return o;
}

std::string_view written_number(std::string_view text, bool integral, char (&room)[kNumberRoom]) {
  if (integral) return integer_digits(text);
  // The result views `room`, so it holds only while that buffer lives and is not overwritten.
  return {room, static_cast<std::size_t>(put_number(decimal_to_double(text), room) - room)};
}

}  // namespace detail

void write_number(double number, std::string& out) {
  char text[detail::kNumberRoom];
  // put_number adds no terminating null, so the end it returns bounds the append.
  out.append(text, detail::put_number(number, text));
}

}  // namespace json
