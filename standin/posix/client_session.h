// One automation client connected to the host: reads its requests as they
// arrive, answers them one at a time, and sends each reply without blocking
// the host. It reads nothing more while a reply is still unsent, so a client
// that does not read cannot make the host hold more than one reply for it.
#pragma once

#include "surface.h"
#include "wire/message_reader.h"
#include "wire/message_sender.h"
#include "wire/unique_fd.h"

namespace standin::posix_door {

class ClientSession {
 public:
  // `socket` is a non-blocking connection whose peer has been checked.
  explicit ClientSession(posix::UniqueFd socket);

  int fd() const { return socket_.get(); }
  // The poll() events this session waits for.
  short wanted_events() const;
  // Handles the events poll() reported; false once the session is over (the
  // client left, or its stream can no longer be read as messages).
  bool on_ready(short events, Surface& surface);

 private:
  bool receive();

  posix::UniqueFd socket_;
  wire::MessageReader incoming_;
  wire::MessageSender outgoing_;
  bool client_done_ = false;
};

}  // namespace standin::posix_door
