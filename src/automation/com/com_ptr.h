// Owns one reference to a COM interface: Release on every path out.
#pragma once

#include <objbase.h>

#include <utility>

namespace automation::com {

template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  // Adopts a reference the caller already holds (an out parameter's, a new
  // object's), so no AddRef.
  explicit ComPtr(Interface* adopted) noexcept : pointer_(adopted) {}
  ComPtr(const ComPtr& other) noexcept : pointer_(other.pointer_) {
    if (pointer_) pointer_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~ComPtr() { reset(); }

  // A new owner of `borrowed`, which someone else keeps holding too.
  static ComPtr share(Interface* borrowed) noexcept {
    if (borrowed) borrowed->AddRef();
    return ComPtr(borrowed);
  }

  void reset() noexcept {
    if (auto* old = std::exchange(pointer_, nullptr)) old->Release();
  }
  Interface* get() const noexcept { return pointer_; }
  Interface* operator->() const noexcept { return pointer_; }
  explicit operator bool() const noexcept { return pointer_ != nullptr; }

  // Hands over the reference, for a caller's out parameter.
  Interface* detach() noexcept { return std::exchange(pointer_, nullptr); }

  // For out parameters of type Interface**: releases what is held first.
  Interface** put() noexcept {
    reset();
    return &pointer_;
  }
  // For QueryInterface-style out parameters of type void**.
  void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace automation::com
