// A growable run of bytes whose fresh room is left as it is: a writer that
// knows how much it will write claims the room and writes every byte itself,
// so nothing is cleared first (std::string clears whatever it grows by). It
// grows with realloc(), which extends a block where it stands when it can,
// instead of holding the old and the new one at once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

namespace json {

class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  // A moved-from buffer is empty: its size and room go with its block.
  TextBuffer(TextBuffer&& other) noexcept
      : bytes_(std::move(other.bytes_)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  TextBuffer& operator=(TextBuffer&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  std::string_view view() const { return {bytes_.get(), size_}; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }

  // Forgets the bytes and keeps the room, for the next text.
  void clear() { size_ = 0; }
  // Forgets the bytes and gives the room back when it is above `kept`;
  // true when it did.
  bool clear_keeping(std::size_t kept) {
    size_ = 0;
    if (capacity_ <= kept) return false;
    bytes_.reset();
    capacity_ = 0;
    return true;
  }
  // Drops every byte from `size` on.
  void truncate(std::size_t size) { size_ = std::min(size, size_); }
  // Drops the first `count` bytes, moving the rest down.
  void erase_front(std::size_t count) {
    count = std::min(count, size_);
    if (count == 0) return;
    std::memmove(bytes_.get(), bytes_.get() + count, size_ - count);
    size_ -= count;
  }

  // Where at least `count` more bytes may be written; `commit` then says
  // where the writing ended. The room beyond holds whatever it held.
  char* room(std::size_t count) {
    if (capacity_ - size_ < count) grow(count);
    return bytes_.get() + size_;
  }
  void commit(const char* end) { size_ = static_cast<std::size_t>(end - bytes_.get()); }

  void append(std::string_view bytes) {
    if (bytes.empty()) return;
    std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
    size_ += bytes.size();
  }

 private:
  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };

  // Doubles, or grows by a quarter when doubling finds no memory: still by
  // a share of itself, so that appending stays linear, but a text near the
  // memory's end may still be held.
  void grow(std::size_t count) {
    const std::size_t needed = size_ + count;
    if (needed < size_) throw std::bad_alloc();
    std::size_t capacity = std::max(needed, 2 * capacity_);
    char* grown = static_cast<char*>(std::realloc(bytes_.get(), capacity));
    if (!grown && capacity > needed) {
      capacity = std::max(needed, capacity_ + capacity_ / 4);
      grown = static_cast<char*>(std::realloc(bytes_.get(), capacity));
    }
    if (!grown) throw std::bad_alloc();
    (void)bytes_.release();  // realloc() has taken it over
    bytes_.reset(grown);
    capacity_ = capacity;
  }

  std::unique_ptr<char, Free> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace json
