// attach() on Windows: the running instance from COM's table of running
// objects, reached by its ProgID.
#include <ole2.h>

#include <memory>
#include <string>

#include "automation/automation.h"
#include "automation/com/apartment.h"
#include "automation/com/com_ptr.h"
#include "automation/com/dispatch_object.h"
#include "automation/com/utf16.h"

namespace automation {

ObjectPtr attach(std::string_view prog_id) {
  try {
    // Once for the thread that attaches, which makes every later call too; it
    // outlives every object handed out, since those belong to main's adapter.
    static const com::Apartment apartment;
    if (!apartment.ready()) return nullptr;
    const std::wstring name = utf16::from_utf8<wchar_t>(prog_id);
    CLSID class_id;
    if (FAILED(CLSIDFromProgID(name.c_str(), &class_id))) return nullptr;
    com::ComPtr<IUnknown> running;
    if (FAILED(GetActiveObject(class_id, nullptr, running.put()))) return nullptr;
    com::ComPtr<IDispatch> dispatch;
    if (FAILED(running->QueryInterface(IID_IDispatch, dispatch.put_void()))) return nullptr;
    return std::make_shared<com::DispatchObject>(std::move(dispatch));
  } catch (...) {
    return nullptr;
  }
}

}  // namespace automation
