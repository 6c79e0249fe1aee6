#include "wire/message_sender.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>

namespace standin::wire {
namespace {

// Enough pieces per call for any message of this wire in one go.
constexpr std::size_t kPiecesPerCall = 64;

}  // namespace

std::string_view MessageSender::piece(std::size_t index) const {
  if (index == 0) return message_.header;
  if (index % 2 == 1) return message_.blocks[index / 2];
  return "\n";
}

void MessageSender::advance(std::size_t sent) {
  while (!done()) {
    const std::size_t left = piece(piece_).size() - offset_;
    if (left > sent) {
      offset_ += sent;
      return;
    }
    sent -= left;
    ++piece_;
    offset_ = 0;
  }
}

bool MessageSender::send_pending(int socket) {
  while (!done()) {
    iovec gathered[kPiecesPerCall];
    std::size_t count = 0;
    for (std::size_t index = piece_; index < pieces() && count < kPiecesPerCall; ++index) {
      const std::string_view bytes = piece(index).substr(index == piece_ ? offset_ : 0);
      gathered[count++] = {const_cast<char*>(bytes.data()), bytes.size()};
    }
    msghdr message{};
    message.msg_iov = gathered;
    message.msg_iovlen = count;
    // MSG_NOSIGNAL: a peer that has gone fails the send instead of ending the
    // process with SIGPIPE.
    const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    if (sent == 0) return false;
    advance(static_cast<std::size_t>(sent));
  }
  return true;
}

}  // namespace standin::wire
