// The stand-in's own COM class, to which the ProgID Illustrator.Application
// maps in the registry of a machine that runs it (written by
// `illustrator-standin /RegServer`). Not Illustrator's class: the two never
// share a registry.
#pragma once

#include <objbase.h>

#include <array>
#include <string>

namespace standin::windows_door {

inline constexpr wchar_t kProgId[] = L"Illustrator.Application";

// {17896406-BBDB-4140-9C84-7F226CA3E8F3}
inline constexpr GUID kApplicationClassId = {
    0x17896406, 0xbbdb, 0x4140, {0x9c, 0x84, 0x7f, 0x22, 0x6c, 0xa3, 0xe8, 0xf3}};

// The class as the registry writes it, braces included.
inline std::wstring application_class_id_text() {
  std::array<wchar_t, 39> text{};
  StringFromGUID2(kApplicationClassId, text.data(), static_cast<int>(text.size()));
  return text.data();
}

}  // namespace standin::windows_door
