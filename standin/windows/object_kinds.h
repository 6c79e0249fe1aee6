// What each kind of object the COM front door hands out answers to: the
// members the sidecar uses, as Illustrator's automation interface names them.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace standin::windows_door {

struct ObjectKind;

struct Member {
  std::string_view name;
  enum class Kind { property, method } kind;
  std::size_t argument_count;      // of a method
  const ObjectKind* gives;         // the kind of object it gives, when it gives one
  std::size_t optional_count = 0;  // arguments a caller may add or leave out
};

struct ObjectKind {
  std::span<const Member> members;
};

extern const ObjectKind kApplicationKind;
extern const ObjectKind kDocumentKind;

}  // namespace standin::windows_door
