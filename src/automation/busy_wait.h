// Waiting out a busy host. A call the host refused never ran, so making it
// again does nothing twice. The pause after a refusal starts short, for the
// host that is busy only for a moment, and doubles up to a ceiling, so that
// a long spell costs few attempts; the bound keeps a request from waiting
// on a host that stays busy (docs/protocol.md, "A busy Illustrator").
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>

#include "automation/automation.h"

namespace automation {

struct BusyWait {
  std::chrono::milliseconds first_pause{5};
  std::chrono::milliseconds longest_pause{200};
  // Counted from the first refusal; the last attempt is made as it ends.
  std::chrono::milliseconds bound{5000};
};

// The passage of time, as the waiting sees it; tests replace it.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint now() = 0;
  virtual void sleep_for(std::chrono::steady_clock::duration pause) = 0;
};

// The steady clock, and sleeping the calling thread.
Clock& real_clock();

// Returns what `attempt` returns, calling it again after a pause for as long
// as it fails with Busy and the bound has not passed. Then the last Busy
// propagates; any other failure propagates at once.
template <typename Attempt>
auto retry_while_busy(Attempt&& attempt, Clock& clock = real_clock(), const BusyWait& wait = {})
    -> decltype(attempt()) {
  // Set at the first refusal: a call the host takes at once never reads the clock.
  std::optional<Clock::TimePoint> deadline;
  std::chrono::steady_clock::duration pause = wait.first_pause;
  for (;;) {
    try {
      return attempt();
    } catch (const Busy&) {
      const Clock::TimePoint now = clock.now();
      if (!deadline) {
        deadline = now + wait.bound;
      } else if (now >= *deadline) {
        throw;
      }
      clock.sleep_for(std::min(pause, *deadline - now));
      pause = std::min<std::chrono::steady_clock::duration>(pause * 2, wait.longest_pause);
    }
  }
}

}  // namespace automation
