#include "automation/standin/line_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace standin::wire {

namespace {

// Storage beyond this is given back once a large message has been consumed.
constexpr std::size_t kKeptCapacity = std::size_t{1} << 20;

}  // namespace

LineBuffer::LineBuffer(std::size_t max_line_bytes) : max_line_bytes_(max_line_bytes) {}

std::span<char> LineBuffer::free_space(std::size_t at_least) {
  if (begin_ == end_ && capacity_ > kKeptCapacity) {
    bytes_.reset();
    capacity_ = begin_ = scanned_ = end_ = 0;
  }
  // Moving the waiting bytes down costs their size; doing it only once they
  // are at most half the buffer keeps the total cost linear.
  if (begin_ > 0 && end_ - begin_ <= begin_) {
    std::memmove(bytes_.get(), bytes_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    scanned_ -= begin_;
    begin_ = 0;
  }
  if (capacity_ - end_ < at_least) {
    const std::size_t capacity = std::max(end_ + at_least, 2 * capacity_);
    char* grown = static_cast<char*>(std::realloc(bytes_.get(), capacity));
    if (!grown) throw std::bad_alloc();
    (void)bytes_.release();  // realloc() has taken it over
    bytes_.reset(grown);
    capacity_ = capacity;
  }
  return {bytes_.get() + end_, capacity_ - end_};
}

void LineBuffer::commit(std::size_t bytes) { end_ += bytes; }

std::optional<std::string_view> LineBuffer::next_line() {
  if (overflowed_) return std::nullopt;
  const char* first = bytes_.get() + begin_;
  const void* lf =
      scanned_ < end_ ? std::memchr(bytes_.get() + scanned_, '\n', end_ - scanned_) : nullptr;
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
