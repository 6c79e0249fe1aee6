// The apartment's message filter. COM asks it before it dispatches each
// incoming call, and while the host is busy it refuses the call
// (SERVERCALL_REJECTED), as Illustrator does: the caller gets
// RPC_E_CALL_REJECTED and the call does not run.
#pragma once

#include <ole2.h>

#include <atomic>

#include "automation/com/com_ptr.h"
#include "host.h"

namespace standin::windows_door {

class BusyFilter final : public IMessageFilter {
 public:
  // A new filter holding one reference, for ComPtr to adopt. `host`
  // outlives it.
  static IMessageFilter* create(Host& host);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interface_id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD call_type, HTASK caller, DWORD tick_count,
                                             INTERFACEINFO* interface_info) override;
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK callee, DWORD tick_count,
                                            DWORD reject_type) override;
  DWORD STDMETHODCALLTYPE MessagePending(HTASK callee, DWORD tick_count,
                                         DWORD pending_type) override;

 private:
  explicit BusyFilter(Host& host) : host_(host) {}
  ~BusyFilter() = default;

  std::atomic<ULONG> references_{1};
  Host& host_;
};

// `filter` is the calling thread's message filter for as long as this
// object lives; the one before it is put back afterwards.
class FilterRegistration {
 public:
  // Throws std::runtime_error when COM refuses it.
  explicit FilterRegistration(IMessageFilter* filter);
  FilterRegistration(const FilterRegistration&) = delete;
  FilterRegistration& operator=(const FilterRegistration&) = delete;
  ~FilterRegistration() { CoRegisterMessageFilter(previous_.get(), nullptr); }

 private:
  automation::com::ComPtr<IMessageFilter> previous_;
};

}  // namespace standin::windows_door
