// Bytes read from a stream, cut into lines. Reads go straight into its free
// space, each byte is scanned for a line end once, and consumed lines are
// dropped by moving the rest down only when that pays: large messages cost
// linear time. The storage grows with realloc(), which for large blocks
// remaps pages instead of copying them, and is never zero-filled: fresh pages
// are costly, so a message of many megabytes touches each only once.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace standin::wire {

class LineBuffer {
 public:
  // Lines longer than `max_line_bytes` (without their LF) are never returned.
  explicit LineBuffer(std::size_t max_line_bytes);

  // At least `at_least` bytes of free space to read into; report the bytes
  // read with commit(). Invalidates lines returned before.
  std::span<char> free_space(std::size_t at_least);
  void commit(std::size_t bytes);

  // The next whole line without its LF, valid until free_space() is called;
  // nullopt when no whole line is waiting (or the limit was passed).
  std::optional<std::string_view> next_line();

  // True once a line has passed the limit: the stream cannot be read on.
  bool overflowed() const { return overflowed_; }

  // True when bytes of an unfinished line are waiting.
  bool holds_partial_line() const { return begin_ != end_; }

 private:
  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };

  std::size_t max_line_bytes_;
  std::unique_ptr<char, Free> bytes_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;    // first byte not yet returned in a line
  std::size_t scanned_ = 0;  // bytes before this hold no LF after begin_
  std::size_t end_ = 0;      // end of the bytes read
  bool overflowed_ = false;
};

}  // namespace standin::wire
