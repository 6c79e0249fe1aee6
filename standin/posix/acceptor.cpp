/*
 * Takes waiting connections off the listener and turns each into a ClientSession. accept_clients()
 * loops until nothing waits or accepting fails; a failure goes to pause(), which sets resume_at_,
 * and wait_limit() turns that time into a timeout for poll.
 */
#include "posix/acceptor.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <utility>

#include "wire/table.h"

namespace standin::posix_door {
namespace {

constexpr auto kAcceptPause = std::chrono::milliseconds(250);

}  // namespace

std::optional<timespec> Acceptor::wait_limit() const {
  if (!paused()) return std::nullopt;
  // The pause may end between paused() and this second clock reading; the clamp keeps the timeout
  // from going negative.
  const auto left = std::max(resume_at_ - Clock::now(), Clock::duration::zero());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  return timespec{static_cast<time_t>(seconds.count()),
                  static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
}

void Acceptor::accept_clients(std::vector<ClientSession>& sessions) {
  while (true) {
    posix::UniqueFd socket(::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!socket) {
      // A signal or a client that gave up while queued says nothing about the next connection, so
      // the loop goes on.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) pause(errno);
      return;
    }
    // Any accepted connection, even one refused below, lets the next failure be reported again.
    told_ = false;
    // The directory already keeps others out; this holds even if it did not.
    if (!table::peer_is_same_user(socket.get())) {
      std::cerr << "illustrator-standin: refused a connection from another user\n";
      continue;
    }
    sessions.emplace_back(std::move(socket));
  }
}

void Acceptor::pause(int error) {
  if (!told_) {
    std::cerr << "illustrator-standin: cannot accept a connection: " << std::strerror(error)
              << "; new connections wait until one can be accepted\n";
    told_ = true;
  }
  resume_at_ = Clock::now() + kAcceptPause;
}

}  // namespace standin::posix_door
