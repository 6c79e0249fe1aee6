/*
 * Splits text into paragraphs, wraps each to the line length and cuts the resulting lines into
 * runs of equal marking. Positions stay indexes into the whole text throughout, so styles and
 * selection can be looked up directly. The runs are views: the text must outlive the result.
 */
#include "frame_text_layout.h"

#include <algorithm>
#include <utility>

namespace standin {
namespace {

bool ends_line(char16_t unit) { return unit == u'\r' || unit == u'\n' || unit == u'\u0003'; }

bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

struct Span {
  std::size_t begin;
  std::size_t end;
};

// Where the line that starts at `begin` ends, and where the next one starts.
std::pair<std::size_t, std::size_t> wrap(std::u16string_view text, std::size_t begin,
                                         std::size_t end, std::size_t line_length) {
  if (end - begin <= line_length) return {end, end};
  const std::size_t limit = begin + line_length;
  // The search starts at the limit itself, as a blank there is dropped and takes no room: "ab cd"
  // at length 2 breaks at index 2 and goes on at 3. A blank at begin does not count, since it
  // would give an empty line.
  for (std::size_t blank = limit; blank > begin; --blank) {
    if (text[blank] == u' ') return {blank, blank + 1};
  }
  std::size_t cut = limit;
  if (is_low_surrogate(text[cut]) && cut - 1 > begin) --cut;
  return {cut, cut};
}

TextLine runs(std::u16string_view text, std::span<const StyleId> styles, Span line, Span selected) {
  const auto marks = [&](std::size_t at) {
    return std::pair{at >= selected.begin && at < selected.end,
                     at < styles.size() && styles[at] != 0};
  };
  TextLine result;
  for (std::size_t begin = line.begin; begin < line.end;) {
    std::size_t end = begin + 1;
    while (end < line.end && marks(end) == marks(begin)) ++end;
    const auto [is_selected, is_styled] = marks(begin);
    result.push_back({text.substr(begin, end - begin), is_selected, is_styled});
    begin = end;
  }
  return result;
}

}  // namespace

std::vector<TextLine> lay_out_text(std::u16string_view text, std::span<const StyleId> styles,
                                   std::size_t line_length, std::size_t selected_begin,
                                   std::size_t selected_end) {
  // With a length of 1, wrap() could not step back from a low surrogate without standing still.
  line_length = std::max<std::size_t>(line_length, 2);
  const Span selected{selected_begin, selected_end};
  std::vector<TextLine> lines;
  std::size_t paragraph = 0;
  while (true) {
    std::size_t paragraph_end = paragraph;
    while (paragraph_end < text.size() && !ends_line(text[paragraph_end])) ++paragraph_end;
    std::size_t begin = paragraph;
    do {
      const auto [end, next] = wrap(text, begin, paragraph_end, line_length);
      lines.push_back(runs(text, styles, {begin, end}, selected));
      begin = next;
    } while (begin < paragraph_end);
    // Tested after the lines are added, so empty text gives one empty line and "a" followed by CR
    // gives two.
    if (paragraph_end == text.size()) return lines;
    paragraph = paragraph_end + 1;
  }
}

}  // namespace standin
