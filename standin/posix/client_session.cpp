#include "posix/client_session.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <utility>

#include "automation/standin/wire.h"
#include "posix/request_answer.h"

namespace standin::posix_door {
namespace {

constexpr std::size_t kReadChunk = std::size_t{64} << 10;

}  // namespace

ClientSession::ClientSession(posix::UniqueFd socket)
    : socket_(std::move(socket)), incoming_(wire::kMaxLineBytes) {}

short ClientSession::wanted_events() const { return outgoing_.empty() ? POLLIN : POLLOUT; }

bool ClientSession::on_ready(short events, Surface& surface) {
  if ((events & POLLOUT) && !flush()) return false;
  if ((events & (POLLIN | POLLHUP | POLLERR)) && outgoing_.empty() && !client_done_ && !receive())
    return false;
  while (outgoing_.empty()) {
    const auto line = incoming_.next_line();
    if (!line) break;
    outgoing_ = answer(surface, *line);
    sent_ = 0;
    if (!flush()) return false;
  }
  if (incoming_.overflowed()) return false;
  // A line the client left unfinished is dropped with it.
  return !(client_done_ && outgoing_.empty());
}

bool ClientSession::receive() {
  const auto space = incoming_.free_space(kReadChunk);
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

bool ClientSession::flush() {
  while (sent_ < outgoing_.size()) {
    const ssize_t n =
        ::send(socket_.get(), outgoing_.data() + sent_, outgoing_.size() - sent_, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    sent_ += static_cast<std::size_t>(n);
  }
  outgoing_ = {};
  return true;
}

}  // namespace standin::posix_door
