/*
 * Lets COM ask the host, for each incoming call, whether it may run, and ties that filter to a
 * thread for a scope. The filter starts with one reference and deletes itself when the last is
 * released. The registration keeps the filter it displaced, which its destructor puts back.
 */
#include "windows/busy_filter.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "automation/com/com_failure.h"

namespace standin::windows_door {

IMessageFilter* BusyFilter::create(Host& host) { return new BusyFilter(host); }

HRESULT BusyFilter::QueryInterface(REFIID interface_id, void** object) {
  if (!object) return E_POINTER;
  if (interface_id == IID_IUnknown || interface_id == IID_IMessageFilter) {
    *object = static_cast<IMessageFilter*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG BusyFilter::AddRef() { return ++references_; }

ULONG BusyFilter::Release() {
  const ULONG left = --references_;
  // The count is returned from a local, as no member may be read after this.
  if (left == 0) delete this;
  return left;
}

DWORD BusyFilter::HandleInComingCall(DWORD, HTASK, DWORD, INTERFACEINFO*) {
  return host_.refuses_call() ? SERVERCALL_REJECTED : SERVERCALL_ISHANDLED;
}

DWORD BusyFilter::RetryRejectedCall(HTASK, DWORD, DWORD) {
  // The host makes no calls of its own; should one be refused, give it up.
  return static_cast<DWORD>(-1);
}

DWORD BusyFilter::MessagePending(HTASK, DWORD, DWORD) { return PENDINGMSG_WAITDEFPROCESS; }

FilterRegistration::FilterRegistration(IMessageFilter* filter) {
  // Needs a thread already in a single-threaded apartment; COM refuses message filters elsewhere.
  const HRESULT result = CoRegisterMessageFilter(filter, previous_.put());
  if (FAILED(result)) {
    throw std::runtime_error("cannot register the message filter: HRESULT " +
                             automation::com::hresult_text(static_cast<std::uint32_t>(result)));
  }
}

}  // namespace standin::windows_door
