// Text as the stand-in host keeps it: UTF-16 code units, the unit in which
// the real host's scripts count lengths and positions. Text arrives as WTF-8
// (UTF-8 that may hold lone surrogates) and enters the script engine as
// CESU-8 (each UTF-16 unit encoded on its own), so that the engine counts
// one character beyond U+FFFF as two units.
#pragma once

#include <string>
#include <string_view>

namespace standin {

// Accepts UTF-8, WTF-8 and CESU-8 alike; a byte that starts no valid sequence
// reads as U+FFFD.
std::u16string utf16_from_utf8(std::string_view text);

// Surrogate pairs joined into one character, lone surrogates kept.
std::string wtf8_from_utf16(std::u16string_view text);

// Each UTF-16 unit encoded on its own.
std::string cesu8_from_utf16(std::u16string_view text);

// Same as cesu8_from_utf16(utf16_from_utf8(text)), without the detour.
std::string cesu8_from_utf8(std::string_view text);

// Same as wtf8_from_utf16(utf16_from_utf8(text)), without the detour.
std::string wtf8_from_utf8(std::string_view text);

}  // namespace standin
