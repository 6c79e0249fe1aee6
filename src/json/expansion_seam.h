// For tests and benchmarks alone, which hold every way of expansion to the
// same results: the writer, and the checker's count that follows it, use
// the way given while a ForcedExpansion lives, in place of the widest.
// Nothing in the sidecar forces a way.
#pragma once

#include "json/plain_expansion.h"

namespace json::detail {

struct ExpansionWays;

class ForcedExpansion {
 public:
  // `way` must be one the processor offers (can_expand).
  explicit ForcedExpansion(Expansion way);
  ~ForcedExpansion();
  ForcedExpansion(const ForcedExpansion&) = delete;
  ForcedExpansion& operator=(const ForcedExpansion&) = delete;

 private:
  const ExpansionWays* before_;  // the way forced before, or none
};

}  // namespace json::detail
