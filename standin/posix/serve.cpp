#include "posix/serve.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <utility>
#include <vector>

#include "automation/standin/table.h"
#include "posix/client_session.h"

namespace standin::posix_door {
namespace {

void accept_clients(int listener, std::vector<ClientSession>& sessions) {
  while (true) {
    posix::UniqueFd socket(::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!socket) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK)
        std::cerr << "illustrator-standin: cannot accept a connection: " << std::strerror(errno)
                  << '\n';
      return;
    }
    // The directory already keeps others out; this holds even if it did not.
    if (!table::peer_is_same_user(socket.get())) {
      std::cerr << "illustrator-standin: refused a connection from another user\n";
      continue;
    }
    sessions.emplace_back(std::move(socket));
  }
}

}  // namespace

int serve(Host& host, int listener, ControlChannel& control, const StopSignals& signals) {
  std::vector<ClientSession> sessions;
  std::vector<pollfd> waits;
  while (!signals.received() && !host.quit_requested()) {
    waits.clear();
    waits.push_back({control.input(), POLLIN, 0});
    waits.push_back({listener, POLLIN, 0});
    for (const ClientSession& session : sessions)
      waits.push_back({session.fd(), session.wanted_events(), 0});
    if (::ppoll(waits.data(), waits.size(), nullptr, signals.wait_mask()) < 0) {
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
    for (std::size_t i = 0; i < sessions.size(); ++i) {
      const short events = waits[2 + i].revents;
      if (events != 0 && !sessions[i].on_ready(events, host)) continue;
      if (kept != i) sessions[kept] = std::move(sessions[i]);
      ++kept;
    }
    sessions.erase(sessions.begin() + static_cast<std::ptrdiff_t>(kept), sessions.end());
    if (waits[1].revents & POLLIN) accept_clients(listener, sessions);
  }
  return 0;
}

}  // namespace standin::posix_door
