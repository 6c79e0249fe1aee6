// Bytes read from a stream, cut into lines. Reads go straight into its free
// space, each byte is scanned for a line end once, and consumed bytes are
// dropped by moving the rest down only when that pays: large messages cost
// linear time. The storage grows with realloc(), which for large blocks
// remaps pages instead of copying them, and is never zero-filled. It is kept
// from one message to the next: fresh pages are costly, and every message
// would fault them in again.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "json/text_buffer.h"

namespace standin::wire {

class LineBuffer {
 public:
  // At least `at_least` bytes of free space to read into; report the bytes
  // read with commit(). Invalidates lines and bytes returned before. Throws
  // std::bad_alloc when the storage cannot grow; what it held stays.
  std::span<char> free_space(std::size_t at_least);
  void commit(std::size_t bytes);

  // The next whole line without its LF, valid until free_space() is called;
  // nullopt when no whole line is waiting.
  std::optional<std::string_view> next_line();

  // The bytes read and not yet consumed, lines or not; consume() drops the
  // first `bytes` of them.
  std::string_view waiting() const;
  void consume(std::size_t bytes);

 private:
  json::TextBuffer bytes_;   // the bytes read
  std::size_t begin_ = 0;    // first byte not yet consumed
  std::size_t scanned_ = 0;  // bytes before this hold no LF after begin_
};

}  // namespace standin::wire
