// The UTF-8 check compiled for SSSE3, the narrowest set with byte shuffles.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "json/cpu_features.h"
#include "json/simd.h"
#include "json/utf8_validation.h"

#ifdef JSON_X86_64
#include <tmmintrin.h>

#include "json/simd_sse2.h"
#endif

// Everything from here on is compiled for SSSE3 (see cpu_features.h).
JSON_BEGIN_SSSE3
#ifdef JSON_X86_64
#include "json/simd_ssse3.h"
#include "json/utf8_kernel.h"
#endif

namespace json::detail {

#ifdef JSON_X86_64

bool is_valid_utf8_ssse3(const unsigned char* p, const unsigned char* end) {
  return is_valid_utf8_by<Ssse3>(p, end);
}

#endif

}  // namespace json::detail

JSON_END_TARGET
