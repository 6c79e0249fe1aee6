// Every kernel compiled for AVX-512 (with VBMI and VBMI2): the escape writer's
// ways, the checker's counting scan and the UTF-8 check.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "json/byte_scan.h"
#include "json/counting_scan.h"
#include "json/cpu_features.h"
#include "json/plain_expansion.h"
#include "json/simd.h"
#include "json/utf8_validation.h"

#ifdef JSON_X86_64
#include <immintrin.h>
#endif

// Everything from here on is compiled for AVX-512 (see cpu_features.h).
JSON_BEGIN_AVX512
#ifdef JSON_X86_64
#include "json/counting_kernel.h"
#include "json/expansion_kernel.h"
#include "json/simd_avx512.h"
#include "json/utf8_kernel.h"
#endif

namespace json::detail {

#ifdef JSON_X86_64

void expand_avx512(const unsigned char*& p, const unsigned char* end, char*& o) {
  expand_blocks<Avx512, false>(p, end, o);
}

void expand_avx512_json(const unsigned char*& p, const unsigned char* end, char*& o) {
  expand_blocks<Avx512, true>(p, end, o);
}

const unsigned char* scan_counting_avx512(const unsigned char* p, const unsigned char* end,
                                          std::size_t& written, bool& escaped, bool& ended) {
  return scan_counting_by<Avx512>(p, end, written, escaped, ended);
}

bool is_valid_utf8_avx512(const unsigned char* p, const unsigned char* end) {
  return is_valid_utf8_by<Avx512>(p, end);
}

#else

void expand_avx512(const unsigned char*& p, const unsigned char* end, char*& o) {
  expand_portable(p, end, o);
}

void expand_avx512_json(const unsigned char*& p, const unsigned char* end, char*& o) {
  expand_portable(p, end, o);
}

#endif

}  // namespace json::detail

JSON_END_TARGET
