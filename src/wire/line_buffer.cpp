#include "wire/line_buffer.h"

#include <algorithm>

namespace standin::wire {

std::span<char> LineBuffer::free_space(std::size_t at_least) {
  // Moving the waiting bytes down costs their size; doing it only once they
  // are at most half the buffer keeps the total cost linear.
  if (begin_ > 0 && bytes_.size() - begin_ <= begin_) {
    bytes_.erase_front(begin_);
    scanned_ -= begin_;
    begin_ = 0;
  }
  char* const room = bytes_.room(at_least);
  return {room, bytes_.capacity() - bytes_.size()};
}

void LineBuffer::commit(std::size_t bytes) {
  bytes_.commit(bytes_.view().data() + bytes_.size() + bytes);
}

std::optional<std::string_view> LineBuffer::next_line() {
  const std::string_view read = bytes_.view();
  const std::size_t lf = read.find('\n', scanned_);
  if (lf == std::string_view::npos) {
    scanned_ = read.size();
    return std::nullopt;
  }
  const std::string_view line = read.substr(begin_, lf - begin_);
  begin_ = lf + 1;
  scanned_ = begin_;
  return line;
}

std::string_view LineBuffer::waiting() const { return bytes_.view().substr(begin_); }

void LineBuffer::consume(std::size_t bytes) {
  begin_ += std::min(bytes, bytes_.size() - begin_);
  scanned_ = std::max(scanned_, begin_);
}

}  // namespace standin::wire
