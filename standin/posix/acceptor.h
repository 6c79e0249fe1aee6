// Accepts the host's automation clients. Out of descriptors or memory,
// accept() fails while the connection waits, so the listener stays readable
// and polling it on would spin: it is left out of the poll for a while
// instead, and the failure is told once, until a connection is accepted
// again. Waiting clients are accepted once descriptors are free.
#pragma once

#include <time.h>

#include <chrono>
#include <optional>
#include <vector>

#include "posix/client_session.h"

namespace standin::posix_door {

class Acceptor {
 public:
  explicit Acceptor(int listener) : listener_(listener) {}

  // The descriptor to poll for new connections: none while paused.
  int poll_fd() const { return paused() ? -1 : listener_; }
  // How long poll() may wait: until the pause ends, or forever.
  std::optional<timespec> wait_limit() const;
  // A session has ended and freed its descriptor: try again at once.
  void resume() { resume_at_ = Clock::time_point(); }

  // Accepts every connection waiting, as new sessions.
  void accept_clients(std::vector<ClientSession>& sessions);

 private:
  using Clock = std::chrono::steady_clock;

  bool paused() const { return Clock::now() < resume_at_; }
  void pause(int error);

  int listener_;
  Clock::time_point resume_at_;
  bool told_ = false;
};

}  // namespace standin::posix_door
