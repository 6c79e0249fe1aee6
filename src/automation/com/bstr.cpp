#include "automation/com/bstr.h"

#include <new>

#include "automation/com/utf16.h"

namespace automation::com {

Bstr::Bstr(std::string_view utf8) {
  const std::wstring wide = utf16::from_utf8<wchar_t>(utf8);
  text_ = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (!text_) throw std::bad_alloc();
}

std::string to_utf8(BSTR text) {
  // The length prefix, not a terminator, bounds a BSTR: it may hold U+0000.
  return utf16::to_utf8(std::wstring_view(text, text ? SysStringLen(text) : 0));
}

}  // namespace automation::com
