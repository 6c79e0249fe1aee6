// Bytes read from a stream, cut into lines. Reads go straight into its free
// space, each byte is scanned for a line end once, and consumed lines are
// dropped by moving the rest down only when that pays: large messages cost
// linear time.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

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
  std::size_t max_line_bytes_;
  std::vector<char> bytes_;
  std::size_t begin_ = 0;    // first byte not yet returned in a line
  std::size_t scanned_ = 0;  // bytes before this hold no LF after begin_
  std::size_t end_ = 0;      // end of the bytes read
  bool overflowed_ = false;
};

}  // namespace standin::wire
