// Document text made safe for an XML file (the SVG pictures): whatever a
// frame holds, the picture still parses, and characters that cannot stand in
// XML stay visible instead of vanishing.
#pragma once

#include <string>
#include <string_view>

namespace standin {

// Appends `text` as UTF-8 escaped for XML character data and attribute
// values. Control characters (TAB included) and DEL are shown as their
// Control Pictures (U+2400 to U+2421); lone surrogates, U+FFFE and U+FFFF as
// U+FFFD.
void append_xml_text(std::string& out, std::u16string_view text);

}  // namespace standin
