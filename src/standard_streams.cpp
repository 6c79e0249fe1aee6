#include "standard_streams.h"

#include <cerrno>
#include <csignal>

#include <unistd.h>

void prepare_standard_streams() {
  // A closed standard output shows as a failed write, not as a signal.
  std::signal(SIGPIPE, SIG_IGN);
}

std::size_t read_input(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(STDIN_FILENO, buffer, size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) return 0;
  }
}

bool write_output(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}
