#include "automation/standin/line_buffer.h"

#include <algorithm>
#include <cstring>

namespace standin::wire {

LineBuffer::LineBuffer(std::size_t max_line_bytes) : max_line_bytes_(max_line_bytes) {}

namespace {
// Storage beyond this is given back once a large message has been consumed.
constexpr std::size_t kKeptCapacity = std::size_t{1} << 20;
}  // namespace

std::span<char> LineBuffer::free_space(std::size_t at_least) {
  if (begin_ == end_ && bytes_.size() > kKeptCapacity) {
    bytes_ = {};
    begin_ = scanned_ = end_ = 0;
  }
  // Moving the waiting bytes down costs their size; doing it only once they
  // are at most half the buffer keeps the total cost linear.
  if (begin_ > 0 && end_ - begin_ <= begin_) {
    std::memmove(bytes_.data(), bytes_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    scanned_ -= begin_;
    begin_ = 0;
  }
  if (bytes_.size() - end_ < at_least) bytes_.resize(std::max(end_ + at_least, 2 * bytes_.size()));
  return {bytes_.data() + end_, bytes_.size() - end_};
}

void LineBuffer::commit(std::size_t bytes) { end_ += bytes; }

std::optional<std::string_view> LineBuffer::next_line() {
  if (overflowed_) return std::nullopt;
  const char* first = bytes_.data() + begin_;
  const void* lf = std::memchr(bytes_.data() + scanned_, '\n', end_ - scanned_);
  if (!lf) {
    scanned_ = end_;
    overflowed_ = end_ - begin_ > max_line_bytes_;
    return std::nullopt;
  }
  const auto length = static_cast<std::size_t>(static_cast<const char*>(lf) - first);
  if (length > max_line_bytes_) {
    overflowed_ = true;
    return std::nullopt;
  }
  begin_ += length + 1;
  scanned_ = begin_;
  return std::string_view(first, length);
}

}  // namespace standin::wire
