// Drops a UTF-8 byte-order mark (EF BB BF) that opens standard input. A .NET
// client whose standard input encoding is Encoding.UTF8 writes one before its
// first line: it says how the stream is encoded and belongs to no request.
// Anywhere later the same bytes are part of a line, as any others are.
#pragma once

#include <cstddef>
#include <string_view>

namespace sidecar {

class LeadingByteOrderMark {
 public:
  // Hands `bytes` on to `on_bytes`, less the mark if they open the input;
  // the mark may arrive a byte at a time. `on_bytes` returns false to stop.
  // Returns false once stopped.
  template <typename OnBytes>
  bool push(std::string_view bytes, OnBytes&& on_bytes);

  // End of input: the start of a mark that was never completed is handed on.
  template <typename OnBytes>
  bool finish(OnBytes&& on_bytes);

 private:
  static constexpr std::string_view kMark = "\xEF\xBB\xBF";
  std::size_t matched_ = 0;  // bytes of the mark seen at the start so far
  bool past_start_ = false;
};

template <typename OnBytes>
bool LeadingByteOrderMark::push(std::string_view bytes, OnBytes&& on_bytes) {
  if (!past_start_) {
    while (matched_ < kMark.size() && !bytes.empty() && bytes.front() == kMark[matched_]) {
      ++matched_;
      bytes.remove_prefix(1);
    }
    if (matched_ < kMark.size() && bytes.empty()) return true;  // the mark may go on
    past_start_ = true;
    // Bytes that began like the mark but were not one are the line's own.
    if (matched_ < kMark.size() && matched_ != 0 && !on_bytes(kMark.substr(0, matched_)))
      return false;
  }
  return bytes.empty() || on_bytes(bytes);
}

template <typename OnBytes>
bool LeadingByteOrderMark::finish(OnBytes&& on_bytes) {
  if (past_start_) return true;
  past_start_ = true;
  return matched_ == 0 || on_bytes(kMark.substr(0, matched_));
}

}  // namespace sidecar
