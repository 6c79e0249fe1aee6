// attach_once() on Windows: the running instance from COM's table of running
// objects, reached by its ProgID.
#include <ole2.h>

#include <cstdint>
#include <memory>
#include <string>

#include "automation/attach_once.h"
#include "automation/com/apartment.h"
#include "automation/com/com_failure.h"
#include "automation/com/com_ptr.h"
#include "automation/com/dispatch_object.h"
#include "automation/com/utf16.h"

namespace automation::backend {
namespace {

// A busy instance may refuse the calls that reach it while attaching. Any
// other failure means there is nothing to attach to.
void throw_if_refused(std::string_view step, std::string_view prog_id, HRESULT result) {
  const auto code = static_cast<std::uint32_t>(result);
  if (com::is_busy_refusal(code)) throw Busy(com::failure_text(step, prog_id, code));
}

}  // namespace

ObjectPtr attach_once(std::string_view prog_id) {
  try {
    // Once for the thread that attaches, which makes every later call too; it
    // outlives every object handed out, since those belong to main's adapter.
    static const com::Apartment apartment;
    if (!apartment.ready()) return nullptr;
    const std::wstring name = utf16::from_utf8<wchar_t>(prog_id);
    CLSID class_id;
    if (FAILED(CLSIDFromProgID(name.c_str(), &class_id))) return nullptr;
    com::ComPtr<IUnknown> running;
    const HRESULT found = GetActiveObject(class_id, nullptr, running.put());
    throw_if_refused("GetActiveObject", prog_id, found);
    if (FAILED(found)) return nullptr;
    com::ComPtr<IDispatch> dispatch;
    const HRESULT automated = running->QueryInterface(IID_IDispatch, dispatch.put_void());
    throw_if_refused("QueryInterface", prog_id, automated);
    if (FAILED(automated)) return nullptr;
    return std::make_shared<com::DispatchObject>(std::move(dispatch));
  } catch (const Busy&) {
    throw;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace automation::backend
