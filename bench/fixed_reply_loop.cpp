// The floor for answering a flood of request lines: reads standard input as
// the sidecar does, in 64 KiB reads, and answers each non-empty line with
// one fixed reply in one write, as the sidecar must; it reads nothing of the
// line. The benchmarks compare the sidecar's whole process with it.
#include <unistd.h>

#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kReply =
    R"({"id": 1, "ok": true, "result": {"supports_focus": true, "supports_quick_fix": true, )"
    R"("supports_bulk_quick_fix": true, "supports_text_flags": true}})"
    "\r\n";

bool write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

}  // namespace

int main() {
  static char buffer[1 << 16];
  bool in_line = false;
  for (;;) {
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) break;
    const char* p = buffer;
    const char* const end = buffer + count;
    while (p != end) {
      const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
      if (found == nullptr) {
        in_line = true;
        break;
      }
      const char* line_end = static_cast<const char*>(found);
      if ((in_line || line_end != p) && !write_all(kReply)) return 0;
      in_line = false;
      p = line_end + 1;
    }
  }
  if (in_line) write_all(kReply);
  return 0;
}
