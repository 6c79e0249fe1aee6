#include "stream/standard_streams.h"

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <climits>

namespace sidecar {
namespace {
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

struct StandardStream {
  DWORD handle_id;
  int descriptor;
  int mode;
};

// A process started without a standard handle gets the null device in its
// place, both as the handle and as the C runtime's descriptor.
void open_missing(const StandardStream& stream) {
  const HANDLE current = GetStdHandle(stream.handle_id);
  if (current != nullptr && current != INVALID_HANDLE_VALUE) return;
  const bool reading = stream.descriptor == kStandardInput;
  const HANDLE null_device =
      CreateFileW(L"NUL", reading ? GENERIC_READ : GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (null_device == INVALID_HANDLE_VALUE) return;
  // The descriptor owns the handle once made; without one, nothing does.
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(null_device), stream.mode);
  if (descriptor < 0) {
    CloseHandle(null_device);
    return;
  }
  if (descriptor != stream.descriptor) {
    _dup2(descriptor, stream.descriptor);
    _close(descriptor);
  }
  SetStdHandle(stream.handle_id, reinterpret_cast<HANDLE>(_get_osfhandle(stream.descriptor)));
}

// The C runtime reads and writes at most INT_MAX bytes at a time.
unsigned chunk_size(std::size_t size) {
  return static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX));
}
}  // namespace

void prepare_standard_streams() {
  for (const StandardStream& stream :
       {StandardStream{STD_INPUT_HANDLE, kStandardInput, _O_RDONLY},
        StandardStream{STD_OUTPUT_HANDLE, kStandardOutput, _O_WRONLY},
        StandardStream{STD_ERROR_HANDLE, 2, _O_WRONLY}})
    open_missing(stream);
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

}  // namespace sidecar

#else

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace sidecar {

void prepare_standard_streams() {
  // open() takes the lowest free descriptor, so going up from 0 fills each
  // closed one in turn.
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    const int null_device = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null_device != descriptor && null_device >= 0) ::close(null_device);
  }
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

}  // namespace sidecar

#endif
