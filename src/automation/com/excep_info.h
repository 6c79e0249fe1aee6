// Owns the strings an IDispatch::Invoke leaves in its EXCEPINFO.
#pragma once

#include <ole2.h>

#include <cstdint>
#include <string>

namespace automation::com {

class ExcepInfo {
 public:
  ExcepInfo() noexcept : info_{} {}
  ExcepInfo(const ExcepInfo&) = delete;
  ExcepInfo& operator=(const ExcepInfo&) = delete;
  ~ExcepInfo() {
    SysFreeString(info_.bstrSource);
    SysFreeString(info_.bstrDescription);
    SysFreeString(info_.bstrHelpFile);
  }

  EXCEPINFO* put() noexcept { return &info_; }

  // Fills in what the callee deferred, then gives the description (the
  // host's script error), empty when there is none.
  std::string description();
  // scode, or wCode where the callee gave only that.
  std::uint32_t code() const noexcept;

 private:
  EXCEPINFO info_;
};

}  // namespace automation::com
