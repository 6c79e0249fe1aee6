#include "automation/standin/line_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace standin::wire {

std::span<char> LineBuffer::free_space(std::size_t at_least) {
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
  const char* first = bytes_.get() + begin_;
  const void* lf =
      scanned_ < end_ ? std::memchr(bytes_.get() + scanned_, '\n', end_ - scanned_) : nullptr;
  if (!lf) {
    scanned_ = end_;
    return std::nullopt;
  }
  const auto length = static_cast<std::size_t>(static_cast<const char*>(lf) - first);
  begin_ += length + 1;
  scanned_ = begin_;
  return std::string_view(first, length);
}

std::string_view LineBuffer::waiting() const { return {bytes_.get() + begin_, end_ - begin_}; }

void LineBuffer::consume(std::size_t bytes) {
  begin_ += std::min(bytes, end_ - begin_);
  scanned_ = std::max(scanned_, begin_);
}

}  // namespace standin::wire
