// Splits a byte stream into lines that end at LF, CR LF or a lone CR. A CR
// that ends the bytes seen so far is held back until the next byte, or the
// end of input, tells whether an LF follows it.
#pragma once

#include <string>
#include <string_view>

class LineSplitter {
 public:
  // Calls `on_line(line)` for every line that `bytes` completes, without its
  // line end; `on_line` returns false to stop. Returns false once stopped.
  template <typename OnLine>
  bool push(std::string_view bytes, OnLine&& on_line);

  // End of input: a held line, and a last line without a line end, are
  // handed over.
  template <typename OnLine>
  bool finish(OnLine&& on_line);

 private:
  std::string pending_;      // the unfinished line so far
  bool held_by_cr_ = false;  // pending_ is complete and ended by a CR
};

template <typename OnLine>
bool LineSplitter::push(std::string_view bytes, OnLine&& on_line) {
  if (bytes.empty()) return true;
  if (held_by_cr_) {
    held_by_cr_ = false;
    if (bytes.front() == '\n') bytes.remove_prefix(1);
    if (!on_line(std::string_view(pending_))) return false;
    pending_.clear();
  }
  while (!bytes.empty()) {
    const auto end = bytes.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      pending_.append(bytes);
      return true;
    }
    std::string_view line = bytes.substr(0, end);
    if (bytes[end] == '\r' && end + 1 == bytes.size()) {
      pending_.append(line);
      held_by_cr_ = true;
      return true;
    }
    const std::size_t ending = bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1;
    bytes.remove_prefix(end + ending);
    // Lines that arrive whole are handed over without a copy.
    bool go_on;
    if (pending_.empty()) {
      go_on = on_line(line);
    } else {
      pending_.append(line);
      go_on = on_line(std::string_view(pending_));
      pending_.clear();
    }
    if (!go_on) return false;
  }
  return true;
}

template <typename OnLine>
bool LineSplitter::finish(OnLine&& on_line) {
  const bool had_line = held_by_cr_ || !pending_.empty();
  held_by_cr_ = false;
  if (!had_line) return true;
  const bool go_on = on_line(std::string_view(pending_));
  pending_.clear();
  return go_on;
}
