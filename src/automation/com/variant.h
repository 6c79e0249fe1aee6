// Owns VARIANTs: VariantClear on every path out, whatever they hold.
#pragma once

#include <ole2.h>

#include <cstddef>
#include <vector>

namespace automation::com {

class Variant {
 public:
  Variant() noexcept { VariantInit(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { VariantClear(&value_); }

  // Not const: OLE Automation's functions take even their inputs as plain
  // pointers.
  VARIANT& get() noexcept { return value_; }
  // For out parameters: clears what is held first.
  VARIANT* put() noexcept {
    VariantClear(&value_);
    return &value_;
  }

 private:
  VARIANT value_;
};

// The arguments of one IDispatch::Invoke, which wants them last first in one
// contiguous array.
class VariantArguments {
 public:
  explicit VariantArguments(std::size_t count) : values_(count) {
    for (auto& value : values_) VariantInit(&value);
  }
  VariantArguments(const VariantArguments&) = delete;
  VariantArguments& operator=(const VariantArguments&) = delete;
  ~VariantArguments() {
    for (auto& value : values_) VariantClear(&value);
  }

  // The slot of the argument at `position`, counted from the first.
  VARIANT* slot(std::size_t position) noexcept { return &values_[values_.size() - 1 - position]; }
  DISPPARAMS parameters() noexcept {
    return DISPPARAMS{values_.data(), nullptr, static_cast<UINT>(values_.size()), 0};
  }

 private:
  std::vector<VARIANT> values_;
};

}  // namespace automation::com
