// SIGINT and SIGTERM ask the host to stop. From construction on, for the rest
// of the process, they are blocked except while the host waits in ppoll(), so
// they never cut a call short and are never missed between a check and the
// wait; a second one while the host winds down cannot kill it half way.
#pragma once

#include <signal.h>

namespace standin::posix_door {

class StopSignals {
 public:
  StopSignals();

  // The signal mask to wait with: the stop signals let through.
  const sigset_t* wait_mask() const { return &wait_mask_; }
  bool received() const;

 private:
  sigset_t wait_mask_;
};

}  // namespace standin::posix_door
