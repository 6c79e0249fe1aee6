/*
 * Keeps one spell of refusals at a time, bounded by the clock or by a count, and tallies the calls
 * it turns away.
 */
#include "busy_spell.h"

namespace standin {

void BusySpell::for_span(std::chrono::steady_clock::duration span) {
  until_ = std::chrono::steady_clock::now() + span;
  calls_left_ = 0;
  refused_ = 0;
}

void BusySpell::for_calls(std::uint64_t calls) {
  until_ = {};
  calls_left_ = calls;
  refused_ = 0;
}

bool BusySpell::refuses_call() {
  // After for_calls(2), two calls are refused and the third runs.
  if (calls_left_ > 0) {
    --calls_left_;
  } else if (std::chrono::steady_clock::now() >= until_) {
    return false;
  }
  ++refused_;
  return true;
}

}  // namespace standin
