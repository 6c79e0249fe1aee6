// Appends to a std::string through a raw cursor. Room is made in steps that
// double, so that writing a character costs a store rather than a call.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace json::detail {

class OutputBuffer {
 public:
  explicit OutputBuffer(std::string& out) : out_(out), used_(out.size()) {}
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  // Leaves `out` holding exactly what was written.
  ~OutputBuffer() { out_.resize(used_); }

  // Where the next `size` bytes (at least) may be written; `commit` then
  // says where the writing ended.
  char* room(std::size_t size) {
    if (out_.size() - used_ < size) grow(size);
    return out_.data() + used_;
  }
  void commit(char* end) { used_ = static_cast<std::size_t>(end - out_.data()); }

  void append(std::string_view bytes) {
    std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void append(char c) {
    *room(1) = c;
    ++used_;
  }

 private:
  // Grows in steps that follow what has been written, up to a limit: a
  // buffer kept from a large reply is not cleared whole for a small one, and
  // a large reply's room is cleared just before it is written, while it is
  // still in the cache.
  void grow(std::size_t size) {
    constexpr std::size_t kFirstStep = 256;
    constexpr std::size_t kLargestStep = 64 * 1024;
    out_.resize(used_ + std::max(size, std::clamp(used_, kFirstStep, kLargestStep)));
  }

  std::string& out_;
  std::size_t used_;
};

}  // namespace json::detail
