/*
 * Checks a code point against three ranges, then against scattered single values.
 */
#include "text/unicode_space.h"

namespace text {

bool is_unicode_space(char32_t c) {
  if (c >= 0x0009 && c <= 0x000D) return true;
  if (c >= 0x001C && c <= 0x001F) return true;
  if (c >= 0x2000 && c <= 0x200A) return true;
  switch (c) {
    case 0x0020:
    case 0x0085:
    // No-break spaces count too, here and at U+202F.
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return false;
  }
}

}  // namespace text
