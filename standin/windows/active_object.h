// The application's entry in COM's table of running objects, where
// GetActiveObject finds it, for as long as this object lives.
#pragma once

#include <ole2.h>

#include <stdexcept>

namespace standin::windows_door {

class ActiveObject {
 public:
  // Throws std::runtime_error when COM refuses the registration.
  ActiveObject(IUnknown* application, REFCLSID class_id);
  ActiveObject(const ActiveObject&) = delete;
  ActiveObject& operator=(const ActiveObject&) = delete;
  ~ActiveObject() { RevokeActiveObject(cookie_, nullptr); }

 private:
  DWORD cookie_ = 0;
};

}  // namespace standin::windows_door
