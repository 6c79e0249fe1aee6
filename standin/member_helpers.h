// What the bodies of members share, in object_model.cpp and in
// document_making.cpp alike.
#pragma once

#include <cstddef>
#include <string>

#include "object_model.h"

namespace standin {

inline Document& doc(const Binding& b) { return *b.document; }

inline Binding object(Kind kind, Document& document, std::size_t index = 0) {
  return Binding{kind, &document, index};
}

// What a script sees as the host's error.
[[noreturn]] inline void fail(const std::string& message) { throw HostError(message); }

}  // namespace standin
