#include "windows/control_input.h"

#include <io.h>

#include <string_view>
#include <thread>
#include <utility>

namespace standin::windows_door {
namespace {

constexpr int kStandardInput = 0;
constexpr unsigned kReadChunk = 64u << 10;

}  // namespace

ControlInput::ControlInput(DWORD receiver, UINT message) : inbox_(std::make_shared<Inbox>()) {
  // Detached: a read blocked on a pipe cannot be interrupted, and the process
  // ends under it once the host quits. The inbox it shares outlives this.
  std::thread(read, inbox_, receiver, message).detach();
}

ControlInput::Arrivals ControlInput::take() {
  const std::lock_guard lock(inbox_->mutex);
  return std::exchange(inbox_->arrivals, Arrivals{});
}

void ControlInput::read(std::shared_ptr<Inbox> inbox, DWORD receiver, UINT message) {
  std::string chunk(kReadChunk, '\0');
  std::string pending;
  for (;;) {
    const int count = _read(kStandardInput, chunk.data(), kReadChunk);
    std::vector<std::string> lines;
    if (count > 0) {
      pending.append(chunk.data(), static_cast<std::size_t>(count));
      std::size_t start = 0;
      for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos;
           start = end + 1) {
        lines.emplace_back(pending, start, end - start);
      }
      pending.erase(0, start);
      if (lines.empty()) continue;
    }
    // At end of input, a last line without its line end is dropped, as the
    // host on other systems does.
    {
      const std::lock_guard lock(inbox->mutex);
      for (auto& line : lines) inbox->arrivals.lines.push_back(std::move(line));
      if (count <= 0) inbox->arrivals.ended = true;
    }
    PostThreadMessageW(receiver, message, 0, 0);
    if (count <= 0) return;
  }
}

}  // namespace standin::windows_door
