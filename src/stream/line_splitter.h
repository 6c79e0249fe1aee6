// Splits a byte stream into lines that end at LF, CR LF or a lone CR. A CR
// that ends the bytes seen so far is held back until the next byte, or the
// end of input, tells whether an LF follows it.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

#include "json/text_buffer.h"
#include "stream/process_memory.h"

namespace sidecar {

class LineSplitter {
 public:
  // Calls `on_line(line)` for every line that `bytes` completes, without its
  // line end: its bytes, or nullopt for a line too long for the memory left,
  // whose bytes are read past to its end. `on_line` returns false to stop.
  // Returns false once stopped.
  template <typename OnLine>
  bool push(std::string_view bytes, OnLine&& on_line);

  // End of input: a held line, and a last line without a line end, are
  // handed over.
  template <typename OnLine>
  bool finish(OnLine&& on_line);

  // Called by `on_line` once it no longer needs the line it was handed:
  // the line's memory goes back, beyond what is kept for the next. True
  // when some did.
  bool release_line() { return pending_.clear_keeping(kKeptLineBytes); }

 private:
  // Adds `bytes` to the unfinished line, or drops them once it is lost.
  void hold(std::string_view bytes) {
    if (lost_) return;
    try {
      pending_.append(bytes);
    } catch (const std::bad_alloc&) {
      pending_.clear_keeping(0);
      lost_ = true;
    }
  }

  // Hands the unfinished line over as complete, and starts the next.
  template <typename OnLine>
  bool hand_over(OnLine& on_line) {
    const bool go_on = lost_ ? on_line(std::nullopt) : on_line(pending_.view());
    lost_ = false;
    pending_.clear_keeping(kKeptLineBytes);
    return go_on;
  }

  json::TextBuffer pending_;  // the unfinished line so far
  bool held_by_cr_ = false;   // pending_ is complete and ended by a CR
  bool lost_ = false;         // the unfinished line did not fit in memory
};

// The position of the first CR or LF in `bytes`, or npos. Eight bytes at a
// time: a word holds one of them when it XORed with that byte repeated has a
// zero byte.
inline std::size_t find_line_end(std::string_view bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const auto has_zero_byte = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHighs) != 0; };
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    if (has_zero_byte(word ^ (kOnes * '\r')) || has_zero_byte(word ^ (kOnes * '\n'))) break;
  }
  for (; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') return i;
  }
  return std::string_view::npos;
}

template <typename OnLine>
bool LineSplitter::push(std::string_view bytes, OnLine&& on_line) {
  if (bytes.empty()) return true;
  if (held_by_cr_) {
    held_by_cr_ = false;
    if (bytes.front() == '\n') bytes.remove_prefix(1);
    if (!hand_over(on_line)) return false;
  }
  while (!bytes.empty()) {
    const auto end = find_line_end(bytes);
    if (end == std::string_view::npos) {
      hold(bytes);
      return true;
    }
    std::string_view line = bytes.substr(0, end);
    if (bytes[end] == '\r' && end + 1 == bytes.size()) {
      hold(line);
      held_by_cr_ = true;
      return true;
    }
    const std::size_t ending = bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1;
    bytes.remove_prefix(end + ending);
    // Lines that arrive whole are handed over without a copy.
    bool go_on;
    if (pending_.size() == 0 && !lost_) {
      go_on = on_line(line);
    } else {
      hold(line);
      go_on = hand_over(on_line);
    }
    if (!go_on) return false;
  }
  return true;
}

template <typename OnLine>
bool LineSplitter::finish(OnLine&& on_line) {
  const bool had_line = held_by_cr_ || lost_ || pending_.size() != 0;
  held_by_cr_ = false;
  if (!had_line) return true;
  return hand_over(on_line);
}

}  // namespace sidecar
