/*
 * Reads a raised exception's details; description() goes before code(), since the deferred fill-in
 * may still set the codes.
 */
#include "automation/com/excep_info.h"

#include "automation/com/bstr.h"

namespace automation::com {

std::string ExcepInfo::description() {
  if (info_.pfnDeferredFillIn) {
    const auto fill_in = info_.pfnDeferredFillIn;
    // Cleared first, so a second call does not repeat the fill-in.
    info_.pfnDeferredFillIn = nullptr;
    fill_in(&info_);
  }
  return to_utf8(info_.bstrDescription);
}

std::uint32_t ExcepInfo::code() const noexcept {
  return static_cast<std::uint32_t>(info_.scode != 0 ? info_.scode : info_.wCode);
}

}  // namespace automation::com
