/*
 * Hands out the child's output one line at a time, keeping bytes that arrived after the LF in
 * pending_ for the next call, with one deadline for all the reads a line needs.
 */
#include "sidecar_process.h"

namespace fieldcheck {

std::optional<std::string> SidecarProcess::read_line(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (const auto end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end + 1);
      pending_.erase(0, end + 1);
      return line;
    }
    if (!read_more(deadline)) return std::nullopt;
  }
}

}  // namespace fieldcheck
