// Illustrator refuses automation calls while it is busy (a modal dialog, a
// save, its start-up). A test makes the stand-in busy for a span of time or
// for a number of calls; the front doors ask before each call runs.
#pragma once

#include <chrono>
#include <cstdint>

namespace standin {

class BusySpell {
 public:
  // Each replaces the spell under way; zero ends it.
  void for_span(std::chrono::steady_clock::duration span);
  void for_calls(std::uint64_t calls);

  // One incoming call: true when the host refuses it, which counts it.
  bool refuses_call();
  // Calls refused since the latest spell began.
  std::uint64_t refused() const { return refused_; }

 private:
  std::chrono::steady_clock::time_point until_{};
  std::uint64_t calls_left_ = 0;
  std::uint64_t refused_ = 0;
};

}  // namespace standin
