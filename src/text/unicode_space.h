// The white space a request line may consist of to be skipped: ASCII's
// control white space, the separators U+001C to U+001F, and Unicode's space
// characters. U+200B and U+FEFF are not white space.
#pragma once

namespace text {

bool is_unicode_space(char32_t c);

}  // namespace text
