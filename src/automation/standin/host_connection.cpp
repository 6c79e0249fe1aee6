#include "automation/standin/host_connection.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <utility>

#include "automation/automation.h"
#include "wire/message_sender.h"

namespace standin::client {

HostConnection::HostConnection(posix::UniqueFd socket) : socket_(std::move(socket)) {}

void HostConnection::lose() {
  socket_.reset();
  throw automation::Gone("The automation host is no longer available");
}

bool HostConnection::bytes_arrive() {
  if (!incoming_.holds_partial_message()) return true;
  pollfd readable{socket_.get(), POLLIN, 0};
  while (true) {
    const int ready = ::poll(&readable, 1, kStalledMessageMilliseconds);
    if (ready >= 0) return ready > 0;
    if (errno != EINTR) return true;  // recv() finds what is wrong
  }
}

wire::Incoming HostConnection::receive() {
  while (true) {
    try {
      if (auto message = incoming_.next()) return std::move(*message);
    } catch (const wire::WireError&) {
      // Out of step with the host: no later reply could be trusted.
      lose();
    }
    // Nor can any after a message that stopped part-way.
    if (!bytes_arrive()) lose();
    const auto space = incoming_.free_space();
    const ssize_t n = ::recv(socket_.get(), space.data(), space.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) lose();
    incoming_.commit(static_cast<std::size_t>(n));
  }
}

wire::Value HostConnection::exchange(const wire::RequestView& request) {
  if (!socket_) lose();
  const std::uint64_t seq = ++last_seq_;
  incoming_.await_reply(seq);
  wire::MessageSender sender;
  try {
    sender = wire::MessageSender(wire::write_request(seq, request));
  } catch (const wire::WireError& error) {
    // Nothing was sent yet, so the connection stays usable. The number is spent, but a gap does no
    // harm.
    throw automation::Error(error.what());
  }
  if (!sender.send_pending(socket_.get())) lose();
  wire::Incoming message = receive();
  // The late reply of an earlier call, which failed when something else came
  // in its place: passed over, so that it shifts no later reply.
  while (message.header.seq && *message.header.seq < seq) message = receive();
  // An absent number also counts as unequal. While waiting for 7, a reply to 5 is skipped above,
  // but 9 or no number fails here.
  if (message.header.seq != seq)
    throw automation::Error("The automation host sent a reply that answers no call");
  wire::Reply reply;
  try {
    reply = wire::read_reply(std::move(message));
  } catch (const wire::WireError& error) {
    throw automation::Error(std::string("The automation host's reply cannot be read: ") +
                            error.what());
  }
  if (auto* failure = std::get_if<wire::Failure>(&reply))
    throw automation::Error(std::move(failure->text));
  if (auto* rejected = std::get_if<wire::Rejected>(&reply))
    throw automation::Busy(std::move(rejected->text));
  if (auto* refused = std::get_if<wire::ArgumentCountRefused>(&reply))
    throw automation::ArgumentCountRefused(std::move(refused->text));
  return std::get<wire::Value>(std::move(reply));
}

}  // namespace standin::client
