// Held by the running stand-in for its whole life, so that a second one
// refuses to start while it serves Illustrator.Application, as on other
// systems. A named mutex decides, not the table of running objects: two
// stand-ins starting together cannot both take it, and the system lets it go
// when its holder ends, killed or not.
#pragma once

#include <windows.h>

namespace standin::windows_door {

class InstanceLock {
 public:
  // Throws std::runtime_error, with a message for people, when another
  // stand-in holds it.
  InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

 private:
  HANDLE mutex_;
};

}  // namespace standin::windows_door
