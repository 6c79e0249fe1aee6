// Text ranges as scripts see them: where their positions count and what a
// position outside the text does, under each host reading; their length and
// characters, their contents and their selection.
#pragma once

#include <span>
#include <vector>

#include "object_model.h"

namespace standin {

// A new range object over `state`.
Binding new_range(ScriptWorld& world, Document& document, RangeState state);

// Makes the range the document's selection.
void select_text(ScriptWorld& world, const Binding& range);

// How many characters a range's `characters` holds, and a new range over
// the one at `index` (below that count).
std::size_t character_count(ScriptWorld& world, const Binding& characters);
Binding character_at(ScriptWorld& world, const Binding& characters, std::size_t index);

// The styles the range's characters have, each once, in the order they come.
std::vector<StyleId> styles_of(ScriptWorld& world, const Binding& range);
// Gives the range's characters the style.
void apply_style(ScriptWorld& world, const Binding& range, StyleId style);

// The members of text ranges, which find_member() looks through with the rest.
std::span<const MemberTable> text_range_members();

}  // namespace standin
