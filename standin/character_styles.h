// Character styles as scripts see them: a document's characterStyles (with
// add() and getByName()), a style's name and applyTo(), and the styles a
// text range's characters have.
#pragma once

#include <cstddef>
#include <span>

#include "object_model.h"

namespace standin {

// The members of character styles and of what refers to them, which
// find_member() looks through with the rest.
std::span<const MemberTable> character_style_members();

// A document's characterStyles, or a range's: how many, and the one at
// `index` (HostError past the last).
std::size_t style_count(ScriptWorld& world, const Binding& styles);
Binding style_at(ScriptWorld& world, const Binding& styles, std::size_t index);

}  // namespace standin
