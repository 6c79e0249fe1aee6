// The checker's inner loop: finds where a run of a JSON string's raw text
// ends and counts what the writer will write for it, as wide at a time as
// the writer's way, so that the counted size matches the written one.
#pragma once

#include <cstddef>

namespace json::detail {

// The first byte from `p` on that ends a run of a JSON string's raw text
// (the quote, the backslash, a control character), adding to `written`
// what the bytes before it take written. The vector ways also pass escapes
// that are written as they stand, and set `escaped` when they do.
const unsigned char* scan_counting(const unsigned char* p, const unsigned char* end,
                                   std::size_t& written, bool& escaped);

// The wider scans (kernels_*.cpp), for as long as whole blocks last:
// `ended` says whether it found the run's end.
const unsigned char* scan_counting_avx2(const unsigned char* p, const unsigned char* end,
                                        std::size_t& written, bool& escaped, bool& ended);
const unsigned char* scan_counting_avx512(const unsigned char* p, const unsigned char* end,
                                          std::size_t& written, bool& escaped, bool& ended);

}  // namespace json::detail
