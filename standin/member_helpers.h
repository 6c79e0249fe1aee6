// What the bodies of members share, in object_model.cpp, document_making.cpp,
// text_range.cpp and character_styles.cpp alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "object_model.h"

namespace standin {

inline Document& doc(const Binding& b) { return *b.document; }

inline Binding object(Kind kind, Document& document, std::size_t index = 0) {
  return Binding{kind, &document, index};
}

// What a script sees as the host's error.
[[noreturn]] inline void fail(const std::string& message) { throw HostError(message); }

[[noreturn]] inline void no_such_element(std::string_view collection, std::size_t index,
                                         std::size_t length) {
  fail("No such element: " + std::string(collection) + "[" + std::to_string(index) + "] (length " +
       std::to_string(length) + ")");
}

inline ScriptValue read_type_name(ScriptWorld& world, const Binding& b) {
  return type_name(world, b);
}

inline std::u16string text(const Incoming& value, std::string_view name) {
  if (value.type != Incoming::Type::string) fail(std::string(name) + " takes a text");
  return value.text;
}

// Illustrator will not select or change the text of a frame it keeps from
// being changed (text_refusal()).
inline void check_editable(const Document& document, std::size_t frame) {
  if (const char* refusal = text_refusal(document, frame)) fail(refusal);
}

}  // namespace standin
