// Owns one BSTR, with the conversions to and from the sidecar's text, which is
// WTF-8 (text/utf8.h): lone surrogates cross both ways unchanged.
#pragma once

#include <ole2.h>

#include <string>
#include <string_view>
#include <utility>

namespace automation::com {

class Bstr {
 public:
  Bstr() = default;
  // Throws Error for text that is not WTF-8, std::bad_alloc when COM has no
  // memory for it.
  explicit Bstr(std::string_view utf8);
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  Bstr(Bstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
  Bstr& operator=(Bstr&& other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }
  ~Bstr() { SysFreeString(text_); }

  BSTR get() const noexcept { return text_; }
  // Hands over the string, for a caller's out parameter or a VARIANT.
  BSTR detach() noexcept { return std::exchange(text_, nullptr); }

 private:
  BSTR text_ = nullptr;
};

// The WTF-8 text of a BSTR; a null BSTR is the empty text.
std::string to_utf8(BSTR text);

}  // namespace automation::com
