#include "windows/active_object.h"

#include <string>

#include "automation/com/com_failure.h"

namespace standin::windows_door {

ActiveObject::ActiveObject(IUnknown* application, REFCLSID class_id) {
  // Strong, as an application holds its own entry until it quits.
  const HRESULT result = RegisterActiveObject(application, class_id, ACTIVEOBJECT_STRONG, &cookie_);
  if (FAILED(result)) {
    throw std::runtime_error("cannot register as a running object: HRESULT " +
                             automation::com::hresult_text(static_cast<std::uint32_t>(result)));
  }
}

}  // namespace standin::windows_door
