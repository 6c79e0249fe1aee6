/*
 * Blocks both stop signals, then installs a handler that only sets a flag for the host's loop to
 * read.
 */
#include "posix/stop_signals.h"

namespace standin::posix_door {
namespace {

volatile sig_atomic_t stop_received = 0;

void note_stop(int) { stop_received = 1; }

}  // namespace

StopSignals::StopSignals() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // Saves the previous mask, so signals the caller had blocked stay blocked during the wait too.
  sigprocmask(SIG_BLOCK, &stop, &wait_mask_);
  sigdelset(&wait_mask_, SIGINT);
  sigdelset(&wait_mask_, SIGTERM);

  struct sigaction action {};
  action.sa_handler = note_stop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StopSignals::received() const { return stop_received != 0; }

}  // namespace standin::posix_door
