// The sidecar's one connection to a stand-in host, kept from attachment to
// the end of the process like a COM proxy. Once it is lost it stays lost: a
// host started again is another instance, reached only by a new attachment.
#pragma once

#include <cstdint>

#include "wire/message_reader.h"
#include "wire/unique_fd.h"
#include "wire/wire.h"

namespace standin::client {

class HostConnection {
 public:
  // How long a message that has begun to arrive may pause: a host that has
  // started to send has finished its work, and sends all at once. The wait
  // for a reply to begin has no end: the work takes what it takes.
  static constexpr int kStalledMessageMilliseconds = 10'000;

  explicit HostConnection(posix::UniqueFd socket);

  // Sends one request and waits for its reply. Throws automation::Error with
  // the host's text when the call failed there (Busy or ArgumentCountRefused
  // when the host refused it without running it), with a text saying what was
  // wrong when the reply answers another call or cannot be read (the
  // connection stays), and with automation::Gone once the connection is lost
  // (closed, broken, out of step, or a message stalled part-way).
  wire::Value exchange(const wire::RequestView& request);

 private:
  [[noreturn]] void lose();
  wire::Incoming receive();
  // Waits for bytes to read; false when part of a message has arrived and
  // nothing more comes for kStalledMessageMilliseconds.
  bool bytes_arrive();

  posix::UniqueFd socket_;  // empty once the connection is lost
  wire::MessageReader incoming_;
  std::uint64_t last_seq_ = 0;
};

}  // namespace standin::client
