// The stand-in's own COM class, to which the ProgID Illustrator.Application
// maps in the registry of a machine that runs it (the Wine harness writes
// that entry). Not Illustrator's class: the two never share a registry.
#pragma once

#include <guiddef.h>

namespace standin::windows_door {

// {17896406-BBDB-4140-9C84-7F226CA3E8F3}
inline constexpr GUID kApplicationClassId = {
    0x17896406, 0xbbdb, 0x4140, {0x9c, 0x84, 0x7f, 0x22, 0x6c, 0xa3, 0xe8, 0xf3}};

}  // namespace standin::windows_door
