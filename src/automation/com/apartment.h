// COM for the calling thread, in a single-threaded apartment, for as long as
// the object lives.
#pragma once

#include <objbase.h>

namespace automation::com {

class Apartment {
 public:
  Apartment() noexcept : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  Apartment(const Apartment&) = delete;
  Apartment& operator=(const Apartment&) = delete;
  ~Apartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }

  // False when COM could not be set up, or the thread already had another
  // kind of apartment.
  bool ready() const noexcept { return SUCCEEDED(result_); }

 private:
  HRESULT result_;
};

}  // namespace automation::com
