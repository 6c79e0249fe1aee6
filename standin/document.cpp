/*
 * Answers questions about a Document's groups, layers and stories, and rewrites story text in
 * place. No story holds its text whole: the story functions walk its frame list, add up the
 * lengths of the contents and so turn a story position into one within a frame. Indices are used
 * unchecked, so callers must pass ones that belong to the same document.
 */
#include "document.h"

#include <algorithm>
#include <string>

namespace standin {

// The counter is raised before use and not lowered here, so the first two calls give 100001 and
// 100002.
std::u16string new_frame_uuid(Document& document) {
  // Far from the positions that serve as ids, so that neither passes for the other.
  const std::string digits = std::to_string(100000 + ++document.uuids_handed_out);
  return std::u16string(digits.begin(), digits.end());
}

bool in_hidden_or_locked_group(const Document& document, std::size_t frame) {
  // Climbs from the innermost group outward; the frame's own flags and its layer's are not looked
  // at.
  for (std::optional<std::size_t> group = document.frames[frame].group; group;
       group = document.groups[*group].parent) {
    if (document.groups[*group].hidden || document.groups[*group].locked) return true;
  }
  return false;
}

std::vector<std::size_t> frames_on_layer(const Document& document, std::size_t layer) {
  std::vector<std::size_t> frames;
  for (const std::size_t f : document.text_frames) {
    if (document.frames[f].layer == layer) frames.push_back(f);
  }
  return frames;
}

std::vector<std::size_t> groups_on_layer(const Document& document, std::size_t layer) {
  std::vector<std::size_t> groups;
  for (std::size_t g = 0; g < document.groups.size(); ++g) {
    // A nested group carries its layer's index too, so the parent test is what leaves it out.
    if (document.groups[g].layer == layer && !document.groups[g].parent) groups.push_back(g);
  }
  return groups;
}

std::size_t offset_in_story(const Document& document, std::size_t frame) {
  std::size_t offset = 0;
  for (const std::size_t f : document.stories[document.frames[frame].story].frames) {
    // With 3 and 4 units in the frames before it, the result is 7.
    if (f == frame) break;
    offset += document.frames[f].contents.size();
  }
  return offset;
}

std::size_t story_length(const Document& document, std::size_t story) {
  std::size_t length = 0;
  for (const std::size_t f : document.stories[story].frames) {
    length += document.frames[f].contents.size();
  }
  return length;
}

std::u16string story_text(const Document& document, std::size_t story, std::size_t begin,
                          std::size_t end) {
  std::u16string text;
  std::size_t frame_start = 0;
  for (const std::size_t f : document.stories[story].frames) {
    const std::u16string& contents = document.frames[f].contents;
    const std::size_t frame_end = frame_start + contents.size();
    const std::size_t from = std::max(begin, frame_start);
    const std::size_t to = std::min(end, frame_end);
    // Frames "abc" and "defg" with the range 2 to 5 give "c" and then "de". The test also keeps to
    // - from from wrapping below zero for frames outside the range.
    if (from < to) text.append(contents, from - frame_start, to - from);
    frame_start = frame_end;
  }
  return text;
}

void replace_story_text(Document& document, std::size_t story, std::size_t begin, std::size_t end,
                        std::u16string_view text) {
  const std::vector<std::size_t>& frames = document.stories[story].frames;
  bool inserted = false;
  std::size_t frame_start = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    std::u16string& contents = document.frames[frames[i]].contents;
    // Taken before the contents change, so later frames are still measured in positions of the old
    // text.
    const std::size_t frame_end = frame_start + contents.size();
    const bool last = i + 1 == frames.size();
    // The range begins in this frame, or at its end when no frame follows.
    const bool begins_here = !inserted && begin >= frame_start &&
                             (begin < frame_end || (begin == frame_end && (last || begin == end)));
    const std::size_t from = std::max(begin, frame_start);
    const std::size_t to = std::min(end, frame_end);
    // Replacing 2 to 5 in "abc" and "defg" with "X" leaves "abX" and "fg". An empty range at
    // position 3 inserts at the end of "abc", while a range from 3 to 5 puts its text into the
    // second frame.
    if (begins_here) {
      contents.replace(from - frame_start, to - from, text);
      inserted = true;
    } else if (from < to) {
      contents.erase(from - frame_start, to - from);
    }
    frame_start = frame_end;
  }
}

}  // namespace standin
