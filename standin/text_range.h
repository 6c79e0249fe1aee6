// Text ranges as scripts see them: where their positions count and what a
// position outside the text does, under each host reading; their contents
// and their selection.
#pragma once

#include <span>

#include "object_model.h"

namespace standin {

// A new range object over `state`.
Binding new_range(ScriptWorld& world, Document& document, RangeState state);

// Makes the range the document's selection.
void select_text(ScriptWorld& world, const Binding& range);

// The members of text ranges, which find_member() looks through with the rest.
std::span<const MemberTable> text_range_members();

}  // namespace standin
