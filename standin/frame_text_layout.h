// Breaks a frame's text into the lines a picture shows: at each CR, LF and
// U+0003 (the host's line and paragraph ends), and again at blanks where a
// line would run past the frame. Pictures have no text engine, so the
// measure is a count of UTF-16 units, not of widths.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "document.h"

namespace standin {

struct TextRun {
  std::u16string_view text;  // a part of the text laid out
  bool selected = false;
  bool styled = false;  // in a character style other than the default
};

using TextLine = std::vector<TextRun>;  // empty for an empty line

// Units from `selected_begin` up to `selected_end` come in runs of their own
// marked selected, and units whose style (in `styles`, one for each unit) is
// not the default in runs marked styled. A blank where a line is wrapped is
// dropped; a word longer than `line_length` is cut, never inside a
// surrogate pair.
std::vector<TextLine> lay_out_text(std::u16string_view text, std::span<const StyleId> styles,
                                   std::size_t line_length, std::size_t selected_begin,
                                   std::size_t selected_end);

}  // namespace standin
