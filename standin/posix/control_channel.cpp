/*
 * Turns bytes from the input descriptor into command lines, has Host::control() answer each, and
 * writes the replies in the same order. on_ready() does one read per call and hands over to
 * answer_waiting(), which works through the buffered lines. The returned State tells the caller
 * whether to keep polling.
 */
#include "posix/control_channel.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>

namespace standin::posix_door {
namespace {

constexpr std::size_t kReadChunk = std::size_t{64} << 10;

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

ControlChannel::ControlChannel(int input, int output) : input_(input), output_(output) {}

bool ControlChannel::write_line(std::string_view line) {
  std::string bytes;
  bytes.reserve(line.size() + 1);
  bytes.append(line);
  bytes += '\n';
  std::size_t written = 0;
  // write() may take only part of the line: if it takes 4 of 11 bytes, the next round sends the
  // remaining 7 from offset 4.
  while (written < bytes.size()) {
    const ssize_t n = ::write(output_, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

ControlChannel::State ControlChannel::on_ready(Host& host) {
  std::span<char> space;
  try {
    space = incoming_.free_space(kReadChunk);
  } catch (const std::bad_alloc&) {
    std::cerr << "illustrator-standin: a control command is too long for memory\n";
    return State::failed;
  }
  const ssize_t n = ::read(input_, space.data(), space.size());
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN) return State::open;
    std::cerr << "illustrator-standin: cannot read the control channel: " << std::strerror(errno)
              << '\n';
    return State::failed;
  }
  // Input has ended, so whatever is still buffered goes unanswered.
  if (n == 0) return State::ended;
  incoming_.commit(static_cast<std::size_t>(n));
  return answer_waiting(host);
}

ControlChannel::State ControlChannel::answer_waiting(Host& host) {
  // One read may bring several commands or only part of one.
  while (auto line = incoming_.next_line()) {
    std::string_view command = *line;
    // This must come before the blank test, which knows only spaces and tabs; a line holding just
    // a CR then counts as blank.
    if (!command.empty() && command.back() == '\r') command.remove_suffix(1);
    if (blank(command)) continue;
    std::string reply;
    try {
      reply = host.control(command);
    } catch (const std::exception& error) {
      std::cerr << "illustrator-standin: a control command failed: " << error.what() << '\n';
      return State::failed;
    }
    // The reply goes out before the quit check, so the command that asks to quit is still
    // answered; lines after it are not.
    if (!write_line(reply) || host.quit_requested()) return State::ended;
  }
  return State::open;
}

}  // namespace standin::posix_door
