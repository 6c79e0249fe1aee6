// A picture of one document's state, as SVG, for people who work without the
// real host at hand: each frame at its visible bounds with its text, hidden
// and locked frames and layers marked, the selection highlighted, the view
// centre marked, and the layer tree beside it.
#pragma once

#include <string>

#include "document.h"

namespace standin {

std::string svg_picture(const Document& document);

}  // namespace standin
