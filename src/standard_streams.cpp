#include "standard_streams.h"

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <climits>

namespace {
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

// The C runtime reads and writes at most INT_MAX bytes at a time.
unsigned chunk_size(std::size_t size) {
  return static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX));
}
}  // namespace

void prepare_standard_streams() {
  // Bytes as they are: in text mode the C runtime would write every LF as
  // CR LF, drop the CR of each CR LF it reads and stop at a Ctrl-Z.
  _setmode(kStandardInput, _O_BINARY);
  _setmode(kStandardOutput, _O_BINARY);
}

std::size_t read_input(char* buffer, std::size_t size) {
  // A pipe's read returns what has arrived; a broken pipe is end of input.
  const int count = _read(kStandardInput, buffer, chunk_size(size));
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

bool write_output(std::string_view bytes) {
  while (!bytes.empty()) {
    const int count = _write(kStandardOutput, bytes.data(), chunk_size(bytes.size()));
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

#else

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

#endif
