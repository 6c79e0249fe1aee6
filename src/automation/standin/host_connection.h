// The sidecar's one connection to a stand-in host, kept from attachment to
// the end of the process like a COM proxy. Once it is lost it stays lost: a
// host started again is another instance, reached only by a new attachment.
#pragma once

#include "automation/standin/line_buffer.h"
#include "automation/standin/unique_fd.h"
#include "automation/standin/wire.h"

namespace standin::client {

class HostConnection {
 public:
  explicit HostConnection(posix::UniqueFd socket);

  // Sends one request and waits for its reply. Throws automation::Error with
  // the host's text when the call failed there, and with a text saying the
  // host is gone once the connection is lost (closed, broken, or garbled).
  wire::Value exchange(wire::Request request);

 private:
  [[noreturn]] void lose();
  void send_all(const std::string& bytes);
  std::string_view receive_line();

  posix::UniqueFd socket_;  // empty once the connection is lost
  wire::LineBuffer incoming_;
};

}  // namespace standin::client
