#include "posix/client_session.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <new>
#include <utility>

#include "posix/request_answer.h"

namespace standin::posix_door {

ClientSession::ClientSession(posix::UniqueFd socket) : socket_(std::move(socket)) {}

short ClientSession::wanted_events() const { return outgoing_.done() ? POLLIN : POLLOUT; }

bool ClientSession::on_ready(short events, Surface& surface) {
  if ((events & POLLOUT) && !outgoing_.send_pending(socket_.get())) return false;
  if ((events & (POLLIN | POLLHUP | POLLERR)) && outgoing_.done() && !client_done_ && !receive())
    return false;
  while (outgoing_.done()) {
    std::optional<wire::Incoming> message;
    try {
      message = incoming_.next();
    } catch (const wire::WireError&) {
      return false;  // out of step: nothing after this can be read as a message
    }
    if (!message) break;
    outgoing_ = wire::MessageSender(answer(surface, std::move(*message)));
    if (!outgoing_.send_pending(socket_.get())) return false;
  }
  // A message the client left unfinished is dropped with it.
  return !(client_done_ && outgoing_.done());
}

bool ClientSession::receive() {
  std::span<char> space;
  try {
    space = incoming_.free_space();
  } catch (const std::bad_alloc&) {
    return false;  // not even one read's worth of memory
  }
  const ssize_t n = ::recv(socket_.get(), space.data(), space.size(), 0);
  if (n > 0) {
    incoming_.commit(static_cast<std::size_t>(n));
  } else if (n == 0) {
    client_done_ = true;
  } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
    return false;
  }
  return true;
}

}  // namespace standin::posix_door
