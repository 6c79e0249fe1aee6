// Whole-text UTF-8 validation, so that the reader and the writer can pass
// well-formed text along without checking each character.
#pragma once

#include <cstddef>

namespace json::detail {

// Whether the bytes are strict UTF-8: no overlong forms, no surrogates,
// nothing beyond U+10FFFF, no sequence cut short. Uses the widest way the
// processor offers.
bool is_valid_utf8(const unsigned char* bytes, std::size_t size);

// Whether the bytes are WTF-8: strict UTF-8, except that lone surrogates may
// stand in their three-byte form (a pair must be one four-byte character).
bool is_valid_wtf8(const unsigned char* bytes, std::size_t size);

// Whether the bytes are strict UTF-8, or, with `lone_surrogates`, WTF-8.
inline bool is_valid_text(const unsigned char* bytes, std::size_t size, bool lone_surrogates) {
  return is_valid_utf8(bytes, size) || (lone_surrogates && is_valid_wtf8(bytes, size));
}

// The ways of checking, for tests that compare them.
enum class Utf8Check { by_character, by_16_bytes, by_32_bytes, by_64_bytes };
bool can_check_utf8(Utf8Check way);
bool is_valid_utf8(Utf8Check way, const unsigned char* bytes, std::size_t size);

// The wider ways (kernels_*.cpp), on x86-64 only.
bool is_valid_utf8_ssse3(const unsigned char* p, const unsigned char* end);
bool is_valid_utf8_avx2(const unsigned char* p, const unsigned char* end);
bool is_valid_utf8_avx512(const unsigned char* p, const unsigned char* end);

}  // namespace json::detail
