/*
 * Rebuilds the poll set on each round from the control input, the acceptor and the current
 * sessions, waits, then handles control first, existing sessions next and new clients last. Stop
 * signals and a quit request are noticed only at the top of the loop, so a round in progress is
 * finished first.
 */
#include "posix/serve.h"

#include <poll.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <vector>

#include "posix/acceptor.h"
#include "posix/client_session.h"

namespace standin::posix_door {

int serve(Host& host, int listener, ControlChannel& control, const StopSignals& signals) {
  Acceptor acceptor(listener);
  std::vector<ClientSession> sessions;
  std::vector<pollfd> waits;
  while (!signals.received() && !host.quit_requested()) {
    waits.clear();
    waits.push_back({control.input(), POLLIN, 0});
    waits.push_back({acceptor.poll_fd(), POLLIN, 0});
    for (const ClientSession& session : sessions)
      waits.push_back({session.fd(), session.wanted_events(), 0});
    const std::optional<timespec> limit = acceptor.wait_limit();
    // A stop signal interrupts this wait with EINTR, and continuing leads back to the loop
    // condition, which sees it.
    if (::ppoll(waits.data(), waits.size(), limit ? &*limit : nullptr, signals.wait_mask()) < 0) {
      if (errno == EINTR) continue;
      std::cerr << "illustrator-standin: poll failed: " << std::strerror(errno) << '\n';
      return 1;
    }

    if (waits[0].revents != 0) {
      switch (control.on_ready(host)) {
        case ControlChannel::State::open:
          break;
        case ControlChannel::State::ended:
          return 0;
        case ControlChannel::State::failed:
          return 1;
      }
    }
    // Sessions before accepting: waits[2 + i] belongs to sessions[i].
    std::size_t kept = 0;
    // Closes gaps in place and keeps the order: if the second of three sessions ends, the third
    // moves to slot 1, kept becomes 2 and the erase drops the tail.
    for (std::size_t i = 0; i < sessions.size(); ++i) {
      const short events = waits[2 + i].revents;
      if (events != 0 && !sessions[i].on_ready(events, host)) continue;
      if (kept != i) sessions[kept] = std::move(sessions[i]);
      ++kept;
    }
    if (kept != sessions.size()) acceptor.resume();
    sessions.erase(sessions.begin() + static_cast<std::ptrdiff_t>(kept), sessions.end());
    if (waits[1].revents & POLLIN) acceptor.accept_clients(sessions);
  }
  return 0;
}

}  // namespace standin::posix_door
