/*
 * Keeps a document's text, split over frames, and the character style of each unit of it. A story
 * is an ordered list of frames, and story positions count UTF-16 units through their contents as
 * if joined. An edit saves the story for undo, changes contents and styles together, then lets
 * reflow deal the text out again. The refusal functions only report whether a group or layer
 * forbids a change; the editing functions do not consult them, so callers must ask first.
 */
#include "document.h"

#include <algorithm>
#include <string>
#include <utility>

namespace standin {

// With the counter at 0 the first call gives "100001" and the next "100002". The counter is raised
// before use, so a document does not get the same one twice from here.
std::u16string new_frame_uuid(Document& document) {
  // Far from the positions that serve as ids, so that neither passes for the other.
  const std::string digits = std::to_string(100000 + ++document.uuids_handed_out);
  return std::u16string(digits.begin(), digits.end());
}

namespace {

constexpr char kInsideGroup[] = "The text frame is inside a hidden or locked group";
constexpr char kLayerRefusal[] = "Target layer cannot be modified";
constexpr char kGroupRefusal[] = "The item is inside a hidden or locked group";

// Looks at the given group itself, then at its parents outwards. No group means false. The walk
// ends at a group without a parent, so the parent links must not form a ring.
bool hidden_or_locked_group_around(const Document& document, std::optional<std::size_t> group) {
  for (; group; group = document.groups[*group].parent) {
    if (document.groups[*group].hidden || document.groups[*group].locked) return true;
  }
  return false;
}

bool hidden_or_locked_layer_around(const Document& document, std::optional<std::size_t> layer) {
  for (; layer; layer = document.layers[*layer].parent) {
    if (!document.layers[*layer].visible || document.layers[*layer].locked) return true;
  }
  return false;
}

}  // namespace

// Returns nullptr when the text may be changed. A hidden or locked group refuses under either
// reading, a layer only when ancestors_refuse_changes is set; the group's message wins when both
// apply.
const char* text_refusal(const Document& document, std::size_t frame) {
  const TextFrame& f = document.frames[frame];
  if (hidden_or_locked_group_around(document, f.group)) return kInsideGroup;
  if (document.readings.ancestors_refuse_changes &&
      hidden_or_locked_layer_around(document, f.layer)) {
    return kLayerRefusal;
  }
  return nullptr;
}

// Unlike text_refusal, lets the reading decide about groups too: without it, nothing is refused.
const char* flag_refusal(const Document& document, std::optional<std::size_t> group,
                         std::optional<std::size_t> layer) {
  if (!document.readings.ancestors_refuse_changes) return nullptr;
  if (hidden_or_locked_group_around(document, group)) return kGroupRefusal;
  if (hidden_or_locked_layer_around(document, layer)) return kLayerRefusal;
  return nullptr;
}

// Follows the order of text_frames, not that of the frames array, and leaves out frames on
// sublayers.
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
    // A nested group is left out even when its layer matches; it belongs to its parent.
    if (document.groups[g].layer == layer && !document.groups[g].parent) groups.push_back(g);
  }
  return groups;
}

// Adds up the frames before this one: with lengths 3, 2 and 4, the third frame starts at 5.
std::size_t offset_in_story(const Document& document, std::size_t frame) {
  std::size_t offset = 0;
  for (const std::size_t f : document.stories[document.frames[frame].story].frames) {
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
    // For frames "abc" and "de" and the range 2 up to 4, the first gives "c" and the second "d". A
    // frame outside the range has `from` at or past `to`, and the subtraction would wrap around
    // without this test.
    if (from < to) text.append(contents, from - frame_start, to - from);
    frame_start = frame_end;
  }
  return text;
}

namespace {

// Replaces `count` units of the frame's text at `at`, every new one in `style`.
void replace_units(TextFrame& frame, std::size_t at, std::size_t count, std::u16string_view text,
                   StyleId style) {
  frame.contents.replace(at, count, text);
  const auto first = frame.styles.begin() + static_cast<std::ptrdiff_t>(at);
  // `styles` must stay as long as `contents`, one entry per unit. erase() returns the place of the
  // removed entries, where the new ones go in.
  frame.styles.insert(frame.styles.erase(first, first + static_cast<std::ptrdiff_t>(count)),
                      text.size(), style);
}

// The undo history is bounded, as the real host's is.
constexpr std::size_t kUndoSteps = 100;

// Must run before the change. It copies the contents and styles of all the story's frames, because
// an edit with its reflow can alter more than one. At 100 steps the oldest is dropped.
void remember_for_undo(Document& document, std::size_t story) {
  if (document.undo_steps.size() == kUndoSteps) {
    document.undo_steps.erase(document.undo_steps.begin());
  }
  UndoStep step{story, {}, {}};
  for (const std::size_t f : document.stories[story].frames) {
    step.contents.push_back(document.frames[f].contents);
    step.styles.push_back(document.frames[f].styles);
  }
  document.undo_steps.push_back(std::move(step));
}

// The style of the unit at `position` of the story; the default style past
// its end.
StyleId style_at(const Document& document, std::size_t story, std::size_t position) {
  for (const std::size_t f : document.stories[story].frames) {
    const TextFrame& frame = document.frames[f];
    // `position` is made relative to each frame in turn; an empty frame never matches and takes
    // nothing off it.
    if (position < frame.styles.size()) return frame.styles[position];
    position -= frame.styles.size();
  }
  return 0;
}

// What new text in place of `begin` up to `end` takes.
StyleId style_of_new_text(const Document& document, std::size_t story, std::size_t begin,
                          std::size_t end) {
  // An insertion continues the style of the unit before it; a replacement takes that of the first
  // unit replaced. With styles 1, 1, 2, inserting at 2 gives 1, and replacing 2 up to 3 gives 2.
  // At 0 there is no unit before, so the first unit decides.
  if (begin == end && begin > 0) return style_at(document, story, begin - 1);
  return style_at(document, story, begin);
}

}  // namespace

void replace_story_text(Document& document, std::size_t story, std::size_t begin, std::size_t end,
                        std::u16string_view text) {
  // Has to be read first: the units that decide the style may be gone after the loop.
  const StyleId style = style_of_new_text(document, story, begin, end);
  remember_for_undo(document, story);
  const std::vector<std::size_t>& frames = document.stories[story].frames;
  bool inserted = false;
  std::size_t frame_start = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    TextFrame& frame = document.frames[frames[i]];
    // Taken before the frame is edited, so that positions in later frames still refer to the old
    // text.
    const std::size_t frame_end = frame_start + frame.contents.size();
    const bool last = i + 1 == frames.size();
    // The range begins in this frame, or at its end when no frame follows.
    const bool begins_here = !inserted && begin >= frame_start &&
                             (begin < frame_end || (begin == frame_end && (last || begin == end)));
    // With frames "abc" and "de", replacing 2 up to 4 puts the new text in place of "c" and only
    // deletes "d". An insertion at 3 goes to the end of the first frame, while a replacement from
    // 3 begins in the second.
    const std::size_t from = std::max(begin, frame_start);
    const std::size_t to = std::min(end, frame_end);
    if (begins_here) {
      replace_units(frame, from - frame_start, to - from, text, style);
      inserted = true;
    } else if (from < to) {
      replace_units(frame, from - frame_start, to - from, {}, style);
    }
    frame_start = frame_end;
  }
  reflow(document, story);
}

// `begin` and `end` count within the frame and must lie inside its contents. The new text goes
// into this frame even at its start, though an insertion there takes the style of the unit before
// it in the story, which may be in the previous frame.
void replace_frame_text(Document& document, std::size_t frame, std::size_t begin, std::size_t end,
                        std::u16string_view text) {
  const std::size_t story = document.frames[frame].story;
  const std::size_t offset = offset_in_story(document, frame);
  remember_for_undo(document, story);
  replace_units(document.frames[frame], begin, end - begin, text,
                style_of_new_text(document, story, offset + begin, offset + end));
  reflow(document, story);
}

void set_story_style(Document& document, std::size_t story, std::size_t begin, std::size_t end,
                     StyleId style) {
  remember_for_undo(document, story);
  std::size_t frame_start = 0;
  for (const std::size_t f : document.stories[story].frames) {
    std::vector<StyleId>& styles = document.frames[f].styles;
    // The clamps cut the range to this frame: for frames of 3 and 2 units, 2 up to 4 becomes 2 up
    // to 3, then 3 up to 4. Outside the range both ends meet and nothing is filled. Lengths stay
    // the same, so no reflow is needed.
    const std::size_t from = std::clamp(begin, frame_start, frame_start + styles.size());
    const std::size_t to = std::clamp(end, from, frame_start + styles.size());
    std::fill(styles.begin() + static_cast<std::ptrdiff_t>(from - frame_start),
              styles.begin() + static_cast<std::ptrdiff_t>(to - frame_start), style);
    frame_start += styles.size();
  }
}

std::optional<StyleId> find_style(const Document& document, std::u16string_view name) {
  const std::vector<std::u16string>& styles = document.character_styles;
  const auto found = std::find(styles.begin(), styles.end(), name);
  if (found == styles.end()) return std::nullopt;
  return static_cast<StyleId>(found - styles.begin());
}

// The id is the new last position. Frames store these ids, so entries must not be removed or
// reordered. A name already present is not looked for here; callers use find_style first.
StyleId new_style(Document& document, std::u16string_view name) {
  document.character_styles.emplace_back(name);
  return static_cast<StyleId>(document.character_styles.size() - 1);
}

StyleId style_named(Document& document, std::u16string_view name) {
  const std::optional<StyleId> found = find_style(document, name);
  return found ? *found : new_style(document, name);
}

// Puts the latest saved story back, split over its frames as it was, so no reflow follows. Styles
// added to the document's list since then stay there.
void undo(Document& document) {
  if (document.undo_steps.empty()) return;
  UndoStep step = std::move(document.undo_steps.back());
  document.undo_steps.pop_back();
  const std::vector<std::size_t>& frames = document.stories[step.story].frames;
  for (std::size_t i = 0; i < frames.size() && i < step.contents.size(); ++i) {
    document.frames[frames[i]].contents = std::move(step.contents[i]);
    document.frames[frames[i]].styles = std::move(step.styles[i]);
  }
}

void reflow(Document& document, std::size_t story) {
  const std::vector<std::size_t>& frames = document.stories[story].frames;
  if (!document.readings.text_reflows || frames.size() < 2) return;
  // The whole story is gathered before a frame is written, since the loop below overwrites the
  // contents it came from.
  std::u16string text;
  std::vector<StyleId> styles;
  for (const std::size_t f : frames) {
    text += document.frames[f].contents;
    styles.insert(styles.end(), document.frames[f].styles.begin(), document.frames[f].styles.end());
  }
  std::size_t taken = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    TextFrame& frame = document.frames[frames[i]];
    const std::size_t rest = text.size() - taken;
    // The last frame takes all that is left, whatever its capacity, so no text is lost. With three
    // frames of capacity 4, 6 units are dealt out as 4, 2 and 0, and 14 as 4, 4 and 6.
    const std::size_t held = i + 1 == frames.size() ? rest : std::min(frame.capacity, rest);
    frame.contents = text.substr(taken, held);
    frame.styles.assign(styles.begin() + static_cast<std::ptrdiff_t>(taken),
                        styles.begin() + static_cast<std::ptrdiff_t>(taken + held));
    taken += held;
  }
}

}  // namespace standin
