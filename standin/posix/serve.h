// The host's one loop: a single thread waits in poll() on the control
// channel, the listening socket and every client, and handles whatever is
// ready. A call runs to its end before anything else is looked at.
#pragma once

#include "host.h"
#include "posix/control_channel.h"
#include "posix/stop_signals.h"

namespace standin::posix_door {

// Serves until a stop signal, a quit, the end of the control input or a
// failure; returns the process exit status (0 unless something failed).
int serve(Host& host, int listener, ControlChannel& control, const StopSignals& signals);

}  // namespace standin::posix_door
