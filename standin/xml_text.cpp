/*
 * Builds an escaped UTF-16 copy unit by unit, then converts it once and appends it to what `out`
 * already holds.
 */
#include "xml_text.h"

#include "text_units.h"

namespace standin {
namespace {

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void append_xml_text(std::string& out, std::u16string_view text) {
  std::u16string safe;
  safe.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // Takes both units of a whole pair, so the next branch meets only lone surrogates.
    if (is_high_surrogate(unit) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      safe += unit;
      safe += text[++i];
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit) || unit >= 0xFFFE) {
      safe += u'\uFFFD';
    } else if (unit < 0x20) {
      // Each control picture sits at 0x2400 plus its code: TAB, 0x09, becomes U+2409. DEL breaks
      // that pattern and has its own branch.
      safe += static_cast<char16_t>(0x2400 + unit);
    } else if (unit == 0x7F) {
      safe += u'\u2421';
    } else if (unit == u'&') {
      safe += u"&amp;";
    } else if (unit == u'<') {
      safe += u"&lt;";
    } else if (unit == u'>') {
      safe += u"&gt;";
    } else if (unit == u'"') {
      safe += u"&quot;";
    } else {
      safe += unit;
    }
  }
  out += wtf8_from_utf16(safe);
}

}  // namespace standin
