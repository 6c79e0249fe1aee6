#include "automation/standin/host_connection.h"

#include <sys/socket.h>

#include <cerrno>
#include <utility>

#include "automation/automation.h"

namespace standin::client {
namespace {

constexpr std::size_t kReadChunk = std::size_t{64} << 10;

}  // namespace

HostConnection::HostConnection(posix::UniqueFd socket)
    : socket_(std::move(socket)), incoming_(wire::kMaxLineBytes) {}

void HostConnection::lose() {
  socket_.reset();
  throw automation::Error("The automation host is no longer available");
}

void HostConnection::send_all(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL: a host that has gone must fail this call, not end the
    // sidecar with SIGPIPE.
    const ssize_t n = ::send(socket_.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) lose();
    sent += static_cast<std::size_t>(n);
  }
}

std::string_view HostConnection::receive_line() {
  while (true) {
    if (auto line = incoming_.next_line()) return *line;
    if (incoming_.overflowed()) lose();
    const auto space = incoming_.free_space(kReadChunk);
    const ssize_t n = ::recv(socket_.get(), space.data(), space.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) lose();
    incoming_.commit(static_cast<std::size_t>(n));
  }
}

wire::Value HostConnection::exchange(wire::Request request) {
  if (!socket_) lose();
  std::string line;
  try {
    line = wire::write_request(std::move(request));
  } catch (const wire::WireError& error) {
    throw automation::Error(error.what());
  }
  send_all(line);
  wire::Reply reply;
  try {
    reply = wire::read_reply(receive_line());
  } catch (const wire::WireError&) {
    // Out of step with the host: no later reply could be trusted.
    lose();
  }
  if (auto* failure = std::get_if<wire::Failure>(&reply))
    throw automation::Error(std::move(failure->text));
  if (auto* rejected = std::get_if<wire::Rejected>(&reply))
    throw automation::Busy(std::move(rejected->text));
  return std::get<wire::Value>(std::move(reply));
}

}  // namespace standin::client
