// One stand-in object as COM sees it: a hand-written IDispatch whose members
// come from its ObjectKind and whose work is done by the host's Surface.
// Host failures reach the caller as DISP_E_EXCEPTION with the host's text as
// the EXCEPINFO description, as Illustrator reports a script error.
#pragma once

#include <ole2.h>

#include <atomic>

#include "surface.h"
#include "windows/object_kinds.h"

namespace standin::windows_door {

class SurfaceDispatch final : public IDispatch {
 public:
  // A new object holding one reference, for ComPtr to adopt. `surface`
  // outlives every object made over it.
  static IDispatch* create(Surface& surface, ObjectId object, const ObjectKind& kind);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interface_id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID interface_id, LPOLESTR* names, UINT count,
                                          LCID locale, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID interface_id, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument_error) override;

 private:
  SurfaceDispatch(Surface& surface, ObjectId object, const ObjectKind& kind)
      : surface_(surface), object_(object), kind_(kind) {}
  ~SurfaceDispatch() = default;

  HRESULT invoke_member(const Member& member, WORD flags, const DISPPARAMS& parameters,
                        VARIANT* result, UINT* argument_error);
  void put_result(const Member& member, Value value, VARIANT& result);

  std::atomic<ULONG> references_{1};
  Surface& surface_;
  ObjectId object_;
  const ObjectKind& kind_;
};

}  // namespace standin::windows_door
