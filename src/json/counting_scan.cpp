#include "json/counting_scan.h"

#include "json/byte_scan.h"
#include "json/cpu_features.h"
#include "json/plain_expansion.h"
#include "json/string_writer.h"

#ifdef JSON_BYTE_SCAN_SSE2
// SSE2 is the baseline: its scan is compiled here, where it inlines.
#include "json/counting_kernel.h"
#include "json/simd_sse2.h"
#endif

namespace json::detail {

// As wide at a time as the writer's way, then narrower for what is left.
const unsigned char* scan_counting(const unsigned char* p, const unsigned char* end,
                                   std::size_t& written, bool& escaped) {
  [[maybe_unused]] const Expansion way = expansion_in_use();
  [[maybe_unused]] bool ended = false;
#ifdef JSON_X86_64
  if (way == Expansion::avx512 || way == Expansion::avx2) {
    p = way == Expansion::avx512 ? scan_counting_avx512(p, end, written, escaped, ended)
                                 : scan_counting_avx2(p, end, written, escaped, ended);
    if (ended) return p;
  }
#endif
#ifdef JSON_BYTE_SCAN_SSE2
  if (way != Expansion::portable) {
    p = scan_counting_by<Sse2>(p, end, written, escaped, ended);
    if (ended) return p;
  }
#endif
  while (p != end && !is_stop(*p)) written += written_size_of_byte(*p++);
  return p;
}

}  // namespace json::detail
