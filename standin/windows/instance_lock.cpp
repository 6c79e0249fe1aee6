#include "windows/instance_lock.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "automation/com/com_failure.h"
#include "automation/com/utf16.h"
#include "windows/class_id.h"

namespace standin::windows_door {
namespace {

// Local: one per logon session, like the table of running objects that the
// sidecar looks in.
std::wstring mutex_name() { return L"Local\\illustrator-standin-" + application_class_id_text(); }

}  // namespace

InstanceLock::InstanceLock() : mutex_(CreateMutexW(nullptr, FALSE, mutex_name().c_str())) {
  if (mutex_ == nullptr) {
    throw std::runtime_error("cannot create the stand-in's lock: " +
                             automation::com::hresult_text(
                                 static_cast<std::uint32_t>(HRESULT_FROM_WIN32(GetLastError()))));
  }
  // Abandoned: its holder was killed, and it is this one's now.
  const DWORD taken = WaitForSingleObject(mutex_, 0);
  if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) return;
  CloseHandle(mutex_);
  throw std::runtime_error("Another stand-in host is already running as " +
                           automation::utf16::to_utf8(std::wstring_view(kProgId)));
}

InstanceLock::~InstanceLock() {
  ReleaseMutex(mutex_);
  CloseHandle(mutex_);
}

}  // namespace standin::windows_door
