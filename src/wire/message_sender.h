// A message on its way out through a socket. Its pieces (the header, each
// block and the LF after it) are gathered by sendmsg() as they are, never
// joined into one buffer, so a long text is copied once, by the kernel.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "wire/wire.h"

namespace standin::wire {

class MessageSender {
 public:
  // Nothing to send.
  MessageSender() = default;
  explicit MessageSender(Outgoing message) : message_(std::move(message)) {}

  bool done() const { return piece_ == pieces(); }

  // Sends what is left of the message: all of it on a blocking socket; on a
  // non-blocking one, until the socket would block (done() tells which).
  // False when the socket failed.
  bool send_pending(int socket);

 private:
  std::size_t pieces() const {
    return message_.header.empty() ? 0 : 1 + 2 * message_.blocks.size();
  }
  std::string_view piece(std::size_t index) const;
  void advance(std::size_t sent);

  Outgoing message_;
  std::size_t piece_ = 0;   // the first piece not wholly sent
  std::size_t offset_ = 0;  // bytes of it sent
};

}  // namespace standin::wire
