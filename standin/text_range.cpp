#include "text_range.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "member_helpers.h"

namespace standin {
namespace {

RangeState& range(ScriptWorld& world, const Binding& b) { return world.ranges[b.index]; }

std::size_t story_of(const Document& document, const RangeState& r) {
  return document.frames[r.frame].story;
}

std::size_t container_length(const Document& document, const RangeState& r) {
  return r.whole_story ? story_length(document, story_of(document, r))
                       : document.frames[r.frame].contents.size();
}

// Where the range's container (its frame, or its story) begins in the story.
std::size_t container_offset(const Document& document, const RangeState& r) {
  return r.whole_story ? 0 : offset_in_story(document, r.frame);
}

// A range outlived by edits elsewhere is cut back to the text still there.
RangeState& clamped(const Document& document, RangeState& r) {
  r.end = std::min(r.end, container_length(document, r));
  r.start = std::min(r.start, r.end);
  return r;
}

// The number a script sees for `position` of the range's container; below
// 0 for a story range shown from a later frame's start.
double shown(const Document& document, const RangeState& r, std::size_t position) {
  if (r.whole_story) return static_cast<double>(position) - static_cast<double>(r.story_base);
  return static_cast<double>(position +
                             (r.counts_from_story ? offset_in_story(document, r.frame) : 0));
}

std::string decimal(double value) {
  if (value == std::floor(value) && std::abs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  return std::to_string(value);
}

// Where a position a script gives lands in the range's container, for a
// host that refuses what lies outside it: a whole number within the text.
bool is_whole_number(const Incoming& value) {
  return value.type == Incoming::Type::number && std::isfinite(value.number) &&
         value.number == std::floor(value.number);
}

std::size_t checked_position(const Document& document, const RangeState& r, const Incoming& value,
                             std::string_view name) {
  if (!is_whole_number(value)) fail(std::string(name) + " takes a whole number");
  const double from = shown(document, r, 0);
  const double to = shown(document, r, container_length(document, r));
  if (value.number < from || value.number > to) {
    fail(std::string(name) + " " + decimal(value.number) + " lies outside the text (" +
         decimal(from) + " to " + decimal(to) + ")");
  }
  return static_cast<std::size_t>(value.number - from);
}

// Where a number lands for a host that clamps positions: truncated toward
// zero and kept within the story. A frame's range given a position outside
// its frame becomes a range of the story, its positions shown as before.
std::size_t clamped_position(const Document& document, RangeState& r, double value) {
  const double story_zero =
      shown(document, r, 0) - static_cast<double>(container_offset(document, r));
  const double at = std::clamp((std::isnan(value) ? 0 : std::trunc(value)) - story_zero, 0.0,
                               static_cast<double>(story_length(document, story_of(document, r))));
  const auto in_story = static_cast<std::size_t>(at);
  if (r.whole_story) return in_story;
  const std::size_t offset = offset_in_story(document, r.frame);
  if (in_story >= offset && in_story <= offset + container_length(document, r)) {
    return in_story - offset;
  }
  r.story_base = r.counts_from_story ? 0 : offset;
  r.start += offset;
  r.end += offset;
  r.whole_story = true;
  return in_story;
}

bool clamps(const Document& document, const Incoming& value) {
  return document.readings.positions_clamped && value.type == Incoming::Type::number;
}

bool has_start_and_end(const Binding& b) { return doc(b).readings.ranges_have_start_end; }

// Reads `start` or else `end`; undefined on a host whose ranges lack them.
ScriptValue read_bound(ScriptWorld& world, const Binding& b, bool start) {
  if (!has_start_and_end(b)) return Undefined{};
  const RangeState& r = clamped(doc(b), range(world, b));
  return shown(doc(b), r, start ? r.start : r.end);
}

// Sets `start` or else `end`. A host that clamps never refuses a number:
// the other bound moves along rather than lie on the wrong side.
void set_bound(ScriptWorld& world, const Binding& b, const Incoming& value, bool start) {
  if (!has_start_and_end(b)) return;
  RangeState& r = clamped(doc(b), range(world, b));
  std::size_t& moved = start ? r.start : r.end;
  std::size_t& other = start ? r.end : r.start;
  if (clamps(doc(b), value)) {
    moved = clamped_position(doc(b), r, value.number);
    other = start ? std::max(other, moved) : std::min(other, moved);
    return;
  }
  const std::size_t at = checked_position(doc(b), r, value, start ? "start" : "end");
  if (start ? at > other : at < other) {
    fail(std::string(start ? "start " : "end ") + decimal(shown(doc(b), r, at)) +
         (start ? " lies after end " : " lies before start ") + decimal(shown(doc(b), r, other)));
  }
  moved = at;
}

// The range's end moves to `start` plus the length. A host that clamps
// takes any number, as it does an end; one that refuses takes a whole number
// that keeps the end within the text.
void set_length(ScriptWorld& world, const Binding& b, const Incoming& value) {
  RangeState& r = clamped(doc(b), range(world, b));
  if (clamps(doc(b), value)) {
    const double length = std::isnan(value.number) ? 0 : std::max(value.number, 0.0);
    r.end = clamped_position(doc(b), r, shown(doc(b), r, r.start) + length);
    return;
  }
  if (!is_whole_number(value) || value.number < 0) {
    fail("length takes a whole number of at least 0");
  }
  const std::size_t room = container_length(doc(b), r) - r.start;
  if (value.number > static_cast<double>(room)) {
    fail("length " + decimal(value.number) + " runs past the end of the text (" +
         std::to_string(room) + " left)");
  }
  r.end = r.start + static_cast<std::size_t>(value.number);
}

ScriptValue range_contents(ScriptWorld& world, const Binding& b) {
  const RangeState& r = clamped(doc(b), range(world, b));
  if (!r.whole_story) return doc(b).frames[r.frame].contents.substr(r.start, r.end - r.start);
  return story_text(doc(b), story_of(doc(b), r), r.start, r.end);
}

void replace_range_contents(ScriptWorld& world, const Binding& b, const Incoming& value) {
  const std::u16string replacement = text(value, "contents");
  RangeState& r = range(world, b);
  check_editable(doc(b), r.frame);
  clamped(doc(b), r);
  if (r.whole_story) {
    replace_story_text(doc(b), story_of(doc(b), r), r.start, r.end, replacement);
  } else {
    replace_frame_text(doc(b), r.frame, r.start, r.end, replacement);
  }
  r.end = r.start + replacement.size();
}

const Member kTextRangeMembers[] = {
    {"start", [](ScriptWorld& w, const Binding& b) { return read_bound(w, b, true); },
     [](ScriptWorld& w, const Binding& b, const Incoming& v) { set_bound(w, b, v, true); },
     Method::none},
    {"end", [](ScriptWorld& w, const Binding& b) { return read_bound(w, b, false); },
     [](ScriptWorld& w, const Binding& b, const Incoming& v) { set_bound(w, b, v, false); },
     Method::none},
    {"length",
     [](ScriptWorld& w, const Binding& b) -> ScriptValue {
       const RangeState& r = clamped(doc(b), range(w, b));
       return static_cast<double>(r.end - r.start);
     },
     set_length, Method::none},
    {"characters",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       return object(Kind::characters, doc(b), b.index);
     },
     nullptr, Method::none},
    {"contents", range_contents, replace_range_contents, Method::none},
    {"characterOffset",
     [](ScriptWorld& w, const Binding& b) -> ScriptValue {
       const RangeState& r = clamped(doc(b), range(w, b));
       return static_cast<double>(container_offset(doc(b), r) + r.start + 1);
     },
     nullptr, Method::none},
    {"story",
     [](ScriptWorld& w, const Binding& b) -> ScriptValue {
       return object(Kind::story, doc(b), story_of(doc(b), range(w, b)));
     },
     nullptr, Method::none},
    {"select", nullptr, nullptr, Method::select},
    {"typename", read_type_name, nullptr, Method::none},
};

const MemberTable kTables[] = {{Kind::text_range, kTextRangeMembers}};

}  // namespace

Binding new_range(ScriptWorld& world, Document& document, RangeState state) {
  world.ranges.push_back(state);
  return object(Kind::text_range, document, world.ranges.size() - 1);
}

void select_text(ScriptWorld& world, const Binding& b) {
  RangeState& r = range(world, b);
  check_editable(doc(b), r.frame);
  clamped(doc(b), r);
  TextSelection selection{r.frame, r.start, r.end};
  if (r.whole_story) {
    const std::size_t offset = offset_in_story(doc(b), r.frame);
    if (r.start >= offset) {
      selection.start -= offset, selection.end -= offset;
    } else {
      selection.frame = doc(b).stories[story_of(doc(b), r)].frames.front();
    }
  }
  doc(b).selection = selection;
}

std::size_t character_count(ScriptWorld& world, const Binding& characters) {
  const RangeState& r = clamped(doc(characters), range(world, characters));
  return r.end - r.start;
}

Binding character_at(ScriptWorld& world, const Binding& characters, std::size_t index) {
  RangeState one = clamped(doc(characters), range(world, characters));
  one.start += index;
  one.end = one.start + 1;
  return new_range(world, doc(characters), one);
}

std::vector<StyleId> styles_of(ScriptWorld& world, const Binding& b) {
  const RangeState& r = clamped(doc(b), range(world, b));
  const std::size_t offset = container_offset(doc(b), r);
  std::vector<StyleId> styles;
  std::size_t frame_start = 0;
  for (const std::size_t f : doc(b).stories[story_of(doc(b), r)].frames) {
    const std::vector<StyleId>& units = doc(b).frames[f].styles;
    for (std::size_t i = 0; i < units.size(); ++i) {
      const std::size_t at = frame_start + i;
      if (at >= offset + r.start && at < offset + r.end &&
          std::find(styles.begin(), styles.end(), units[i]) == styles.end()) {
        styles.push_back(units[i]);
      }
    }
    frame_start += units.size();
  }
  return styles;
}

void apply_style(ScriptWorld& world, const Binding& b, StyleId style) {
  const RangeState& r = clamped(doc(b), range(world, b));
  check_editable(doc(b), r.frame);
  const std::size_t offset = container_offset(doc(b), r);
  set_story_style(doc(b), story_of(doc(b), r), offset + r.start, offset + r.end, style);
}

std::span<const MemberTable> text_range_members() { return kTables; }

}  // namespace standin
