/*
 * Turns the JSON form of a document into a Document, throwing HostError with the place of the
 * trouble when the input breaks a rule. One builder walks the JSON section by section, and the
 * order carries meaning: layers come before the groups standing on them, groups before the frames
 * inside them, frames before the stories threading them, and the selection comes last but for the
 * view, because it is measured against the finished stories. Items become positions in the
 * Document's vectors, while the ids and names the file uses for cross-references live in lookup
 * maps beside them.
 */
#include "document_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "json/reader.h"
#include "surface.h"
#include "text_units.h"

namespace standin {
namespace {

// Being noreturn, it lets a caller use a value straight after checking it, with no else branch.
// Messages build up from the inside: "frame 2: ..." here gets the file's path put in front by
// read_document_file.
[[noreturn]] void fail(const std::string& where, const std::string& problem) {
  throw HostError(where + ": " + problem);
}

// Appended rather than written as "\"" + name: GCC 12 at -O3 reports a false
// -Wrestrict inside std::string for a literal plus a temporary string.
std::string quoted(std::string_view name) {
  std::string text;
  text.reserve(name.size() + 2);
  text += '"';
  text += name;
  text += '"';
  return text;
}

// Doubles as the type check before a section's members are looked up. Refusing unknown names
// matters because most members are optional: a misspelt "lokced" would otherwise leave the layer
// unlocked without a word.
void check_members(const json::Value& value, const std::string& where,
                   std::initializer_list<std::string_view> allowed) {
  if (!value.is_object()) fail(where, "must be an object");
  for (const json::Member& member : value.as_object()) {
    bool known = false;
    for (const std::string_view name : allowed) known = known || member.first == name;
    if (!known) fail(where, "unknown member \"" + member.first + "\"");
  }
}

std::u16string text(const json::Value& value, const std::string& where, std::string_view name) {
  if (!value.is_string()) fail(where, quoted(name) + " must be a text");
  return utf16_from_utf8(value.as_string());
}

// The fallback serves only a missing member. One that is present but not a text, null included, is
// refused by text(). The same split between missing and wrong holds for flag_or and numbers_or.
std::u16string text_or(const json::Value& object, const std::string& where, std::string_view name,
                       std::u16string fallback) {
  const json::Value* value = object.find(name);
  return value ? text(*value, where, name) : fallback;
}

bool flag_or(const json::Value& object, const std::string& where, std::string_view name,
             bool fallback) {
  const json::Value* value = object.find(name);
  if (!value) return fallback;
  if (!value->is_bool()) fail(where, quoted(name) + " must be true or false");
  return value->as_bool();
}

// An empty result means "no id", so an id written as "" is refused rather than confused with a
// missing one. Callers rely on this when they leave empty ids out of the lookup maps.
std::string id_or_empty(const json::Value& object, const std::string& where) {
  const json::Value* value = object.find("id");
  if (!value) return {};
  if (!value->is_string() || value->as_string().empty()) fail(where, "\"id\" must be a text");
  return value->as_string();
}

// Starts from NaN so that one test at the end catches every failure: a value that is no number
// never sets the result, and from_chars leaves it untouched when the digits exceed a double's
// range.
double number(const json::Value& value, const std::string& where, std::string_view name) {
  double result = NAN;
  if (value.is_number()) {
    result = value.as_number();
  } else if (value.is_integer()) {
    const std::string& digits = value.as_integer().digits;
    std::from_chars(digits.data(), digits.data() + digits.size(), result);
  }
  if (!std::isfinite(result)) fail(where, quoted(name) + " must hold numbers");
  return result;
}

// The array must have exactly N entries. Three numbers given for a frame's four bounds are
// refused, not padded with zeros.
template <std::size_t N>
std::array<double, N> numbers_or(const json::Value& object, const std::string& where,
                                 std::string_view name, std::array<double, N> fallback) {
  const json::Value* value = object.find(name);
  if (!value) return fallback;
  if (!value->is_array() || value->as_array().size() != N) {
    fail(where, quoted(name) + " must be an array of " + std::to_string(N) + " numbers");
  }
  std::array<double, N> result{};
  for (std::size_t i = 0; i < N; ++i) result[i] = number(value->as_array()[i], where, name);
  return result;
}

// Unlike the *_or helpers this one requires the member, so a caller with an optional position
// looks for it first. Any leading minus is refused, "-0" too, and digits too large for size_t fail
// in from_chars instead of wrapping round.
std::size_t position(const json::Value& object, const std::string& where, std::string_view name) {
  const json::Value* value = object.find(name);
  std::size_t result = 0;
  if (!value || !value->is_integer() || value->as_integer().digits.front() == '-' ||
      std::from_chars(value->as_integer().digits.data(),
                      value->as_integer().digits.data() + value->as_integer().digits.size(), result)
              .ec != std::errc()) {
    fail(where, quoted(name) + " must be a whole number of at least 0");
  }
  return result;
}

// Messages count from 1 while the vectors count from 0, so index 0 is reported as "layer 1".
std::string describe(std::string_view kind, std::size_t index) {
  return std::string(kind) + " " + std::to_string(index + 1);
}

// Holds the half-built document and the maps its cross-references go through. build() moves the
// document out at the end, so a builder serves for one document.
class DocumentBuilder {
 public:
  Document build(const json::Value& value) {
    check_members(value, "document",
                  {"name", "fullName", "path", "layers", "groups", "frames", "stories", "selection",
                   "view", "host"});
    const json::Value* name = value.find("name");
    if (!name) fail("document", "\"name\" is missing");
    document_.name = text(*name, "document", "name");
    document_.full_name = text_or(value, "document", "fullName", document_.name);
    read_path(value.find("path"));
    if (const json::Value* layers = value.find("layers")) {
      for (const json::Value& layer : array(*layers, "document", "layers")) {
        document_.top_layers.push_back(read_layer(layer, std::nullopt, 1));
      }
    }
    // At least one top-level layer must exist from here on: place() takes the front of top_layers
    // for every item that names neither a layer nor a group.
    if (document_.top_layers.empty()) {
      Layer layer;
      layer.name = u"Layer 1";
      document_.layers.push_back(std::move(layer));
      document_.top_layers.push_back(0);
    }
    if (const json::Value* groups = value.find("groups")) {
      for (const json::Value& group : array(*groups, "document", "groups")) read_group(group);
    }
    if (const json::Value* frames = value.find("frames")) {
      for (const json::Value& frame : array(*frames, "document", "frames")) read_frame(frame);
    }
    // The readings must be in place before the reflow below, which depends on whether this host
    // re-flows text at all.
    read_readings(value.find("host"));
    read_stories(value.find("stories"));
    // Settles which frame holds which text before the selection is checked. With "abcdef" in a
    // frame of capacity 4 threaded into one holding "gh", a re-flowing host ends up with "abcd"
    // and "efgh", so the second frame begins at 4 in the story, not at 6.
    for (std::size_t story = 0; story < document_.stories.size(); ++story) {
      reflow(document_, story);
    }
    read_selection(value.find("selection"));
    read_view(value.find("view"));
    // A member is not moved implicitly on return; without std::move the whole document would be
    // copied.
    return std::move(document_);
  }

 private:
  // Returns a reference into the JSON value, so the loops over it need that value to outlive them.
  static const json::Array& array(const json::Value& value, const std::string& where,
                                  std::string_view name) {
    if (!value.is_array()) fail(where, quoted(name) + " must be an array");
    return value.as_array();
  }

  // Keeps three cases apart: a missing path leaves the kind absent, a JSON null gives null, and a
  // text gives text, even an empty one.
  void read_path(const json::Value* path) {
    if (!path) return;
    if (path->is_null()) {
      document_.path_kind = PathKind::null;
    } else {
      document_.path_kind = PathKind::text;
      document_.path = text(*path, "document", "path");
    }
  }

  // Adds the layer and then, recursively, its sublayers, and returns the layer's index. Parents
  // therefore precede their children: A holding B, followed by C, gives indices 0, 1 and 2, with
  // top_layers {0, 2} and A's sublayers {1}.
  std::size_t read_layer(const json::Value& value, std::optional<std::size_t> parent,
                         std::size_t depth) {
    const std::string where = describe("layer", document_.layers.size());
    // Layers are read and written back recursively; a bound keeps a hostile
    // file from exhausting the stack.
    if (depth > kMaxLayerDepth) {
      fail(where, "layers nest deeper than " + std::to_string(kMaxLayerDepth));
    }
    check_members(value, where, {"id", "name", "visible", "locked", "unreadableName", "layers"});
    Layer layer;
    layer.name = text_or(value, where, "name", u"");
    layer.id = id_or_empty(value, where);
    layer.visible = flag_or(value, where, "visible", true);
    layer.locked = flag_or(value, where, "locked", false);
    layer.name_readable = !flag_or(value, where, "unreadableName", false);
    layer.parent = parent;
    const std::size_t index = document_.layers.size();
    // emplace reports whether the id was new, so the lookup and the registration are one step.
    // Layers without an id are not registered and can be reached by name only.
    if (!layer.id.empty() && !layer_ids_.emplace(layer.id, index).second) {
      fail(where, "another layer has the id \"" + layer.id + "\"");
    }
    // Names may repeat, hence the multimap: two layers called "Text" load, and only an item
    // referring to "Text" is refused. The name is turned back into bytes because references are
    // looked up as the JSON's own strings.
    layer_names_.emplace(wtf8_from_utf16(layer.name), index);
    document_.layers.push_back(std::move(layer));
    if (const json::Value* sublayers = value.find("layers")) {
      for (const json::Value& sublayer : array(*sublayers, where, "layers")) {
        const std::size_t child = read_layer(sublayer, index, depth + 1);
        // The layer is reached by index each time, since the recursive call appends to the vector
        // and may move its elements, which would leave a reference dangling.
        document_.layers[index].sublayers.push_back(child);
      }
    }
    return index;
  }

  // An item stands in the group it names, and so on that group's layer, or
  // else on the layer it names (by default the first top-level one).
  void place(const json::Value& value, const std::string& where, std::size_t& layer,
             std::optional<std::size_t>& group) {
    const json::Value* group_id = value.find("group");
    const json::Value* layer_reference = value.find("layer");
    if (group_id && layer_reference) fail(where, "give \"layer\" or \"group\", not both");
    // Stands when the item names neither; build() has made sure there is a first layer.
    layer = document_.top_layers.front();
    if (layer_reference) layer = layer_by_reference(*layer_reference, where);
    if (group_id) {
      const auto found =
          group_id->is_string() ? group_ids_.find(group_id->as_string()) : group_ids_.end();
      if (found == group_ids_.end()) fail(where, "\"group\" names no group before it by its id");
      group = found->second;
      // The layer is taken from the group, which got its own the same way, so everything nested in
      // a group shares the layer of the outermost one.
      layer = document_.groups[found->second].layer;
    }
  }

  // Groups must have an id, since that is the only way an item can name the group it stands in.
  void read_group(const json::Value& value) {
    const std::size_t index = document_.groups.size();
    const std::string where = describe("group", index);
    check_members(value, where, {"id", "name", "hidden", "locked", "clipped", "layer", "group"});
    Group group;
    group.id = id_or_empty(value, where);
    if (group.id.empty()) fail(where, "needs \"id\"");
    group.name = text_or(value, where, "name", u"");
    group.hidden = flag_or(value, where, "hidden", false);
    group.locked = flag_or(value, where, "locked", false);
    group.clipped = flag_or(value, where, "clipped", false);
    // Done before the group's own id is registered, so a group cannot name itself or a later one.
    // That rules out cycles and keeps each group after the one enclosing it.
    place(value, where, group.layer, group.parent);
    if (!group_ids_.emplace(group.id, index).second) {
      fail(where, "another group has the id \"" + group.id + "\"");
    }
    document_.groups.push_back(std::move(group));
  }

  void read_frame(const json::Value& value) {
    const std::size_t index = document_.frames.size();
    const std::string where = describe("frame", index);
    check_members(value, where,
                  {"id", "name", "contents", "hidden", "locked", "layer", "group", "visibleBounds",
                   "listed", "capacity", "styles"});
    TextFrame frame;
    frame.id = id_or_empty(value, where);
    frame.name = text_or(value, where, "name", u"");
    frame.contents = text_or(value, where, "contents", u"");
    // styles must stay as long as contents, one entry per unit. Index 0 is the document's first
    // style, the one text has where no other is applied; read_styles then overwrites parts of
    // this.
    frame.styles.assign(frame.contents.size(), 0);
    if (const json::Value* styles = value.find("styles")) read_styles(*styles, where, frame);
    // Without a stated capacity the frame holds exactly the text it was given: "abcd" makes it 4.
    frame.capacity =
        value.find("capacity") ? position(value, where, "capacity") : frame.contents.size();
    frame.hidden = flag_or(value, where, "hidden", false);
    frame.locked = flag_or(value, where, "locked", false);
    frame.visible_bounds = numbers_or<4>(value, where, "visibleBounds", {0, 0, 0, 0});
    place(value, where, frame.layer, frame.group);
    if (!frame.id.empty() && !frame_ids_.emplace(frame.id, index).second) {
      fail(where, "another frame has the id \"" + frame.id + "\"");
    }
    // An unlisted frame is still stored, can be threaded and selected, and gets a story; it is
    // only left out of the list of text frames.
    if (flag_or(value, where, "listed", true)) document_.text_frames.push_back(index);
    // Marks the frame as not yet threaded; read_stories replaces it in every frame.
    frame.story = kNoStory;
    frame.uuid = new_frame_uuid(document_);
    document_.frames.push_back(std::move(frame));
  }

  // Runs of the frame's text in a character style, each {"style": name,
  // "start": n, "end": n} in UTF-16 units; a later run over an earlier one
  // wins.
  void read_styles(const json::Value& runs, const std::string& where, TextFrame& frame) {
    for (const json::Value& run : array(runs, where, "styles")) {
      check_members(run, where + " style", {"style", "start", "end"});
      const json::Value* name = run.find("style");
      if (!name) fail(where + " style", "\"style\" is missing");
      // A style name not met before adds that style to the document, so the file needs no separate
      // list of them.
      const StyleId style = style_named(document_, text(*name, where + " style", "style"));
      const std::size_t start = position(run, where + " style", "start");
      const std::size_t end = position(run, where + " style", "end");
      // Must come before the fill, which would otherwise write past the end of styles. An empty
      // run, with start equal to end, passes and changes nothing.
      if (start > end || end > frame.contents.size()) {
        fail(where + " style",
             "needs 0 <= start <= end <= " + std::to_string(frame.contents.size()));
      }
      // The end is exclusive. Over five units, a run of A from 0 to 5 and then one of B from 1 to
      // 3 leave A B B A A.
      std::fill(frame.styles.begin() + static_cast<std::ptrdiff_t>(start),
                frame.styles.begin() + static_cast<std::ptrdiff_t>(end), style);
    }
  }

  // A layer is named by its id, or by its name when no other layer has it.
  std::size_t layer_by_reference(const json::Value& value, const std::string& where) {
    if (!value.is_string()) fail(where, "\"layer\" must be a layer's id or name");
    const std::string& reference = value.as_string();
    // Ids are tried first, so a reference that is one layer's id and another layer's name means
    // the layer with the id.
    if (const auto found = layer_ids_.find(reference); found != layer_ids_.end()) {
      return found->second;
    }
    const auto [first, last] = layer_names_.equal_range(reference);
    if (first == last) fail(where, "no layer has the id or name \"" + reference + "\"");
    // More than one entry in the range means the name is shared, and picking one would depend on
    // the map's unspecified order.
    if (std::next(first) != last) {
      fail(where, "several layers are named \"" + reference + "\"; give the one meant an id");
    }
    return first->second;
  }

  // Only frames with an id are in the map, so a frame without one can be neither threaded nor
  // selected by the file.
  std::size_t frame_by_id(const json::Value& value, const std::string& where) {
    const auto found = value.is_string() ? frame_ids_.find(value.as_string()) : frame_ids_.end();
    if (found == frame_ids_.end()) fail(where, "names no frame by its id");
    return found->second;
  }

  // Gives every frame exactly one story: first those the file threads, then one for each frame
  // left over. With four frames and a single threaded story of frames 2 and 0, story 0 is {2, 0},
  // and frames 1 and 3 get stories 1 and 2.
  void read_stories(const json::Value* stories) {
    if (stories) {
      for (const json::Value& threaded : array(*stories, "document", "stories")) {
        const std::string where = describe("story", document_.stories.size());
        if (array(threaded, where, "story").empty()) fail(where, "must name at least one frame");
        Story story;
        for (const json::Value& id : threaded.as_array()) {
          const std::size_t frame = frame_by_id(id, where);
          // The frame is marked as soon as it is threaded, so this catches a repeat within one
          // story as well as across two.
          if (document_.frames[frame].story != kNoStory) fail(where, "threads a frame twice");
          document_.frames[frame].story = document_.stories.size();
          story.frames.push_back(frame);
        }
        document_.stories.push_back(std::move(story));
      }
    }
    for (std::size_t f = 0; f < document_.frames.size(); ++f) {
      if (document_.frames[f].story != kNoStory) continue;
      document_.frames[f].story = document_.stories.size();
      // The inner braces make a list holding the one index f, not a vector of f elements.
      document_.stories.push_back(Story{{f}});
    }
  }

  // A missing or null selection leaves the variant at its first alternative, NoSelection.
  // Otherwise the presence of "typename" decides the kind, and the member check then refuses a mix
  // of both.
  void read_selection(const json::Value* value) {
    if (!value || value->is_null()) return;
    if (value->find("typename")) {
      check_members(*value, "selection", {"typename"});
      document_.selection =
          ObjectSelection{text(*value->find("typename"), "selection", "typename")};
      return;
    }
    check_members(*value, "selection", {"frame", "start", "end"});
    const json::Value* frame_id = value->find("frame");
    if (!frame_id) fail("selection", "needs \"frame\" with \"start\" and \"end\", or \"typename\"");
    TextSelection selection{frame_by_id(*frame_id, "selection \"frame\""),
                            position(*value, "selection", "start"),
                            position(*value, "selection", "end")};
    // Counts the units from the frame's start to the end of its story, as a selection may run on
    // into later frames. In a story of 8 units, a frame beginning at 4 leaves room for 4, and an
    // end of 4 is still accepted.
    const std::size_t room = story_length(document_, document_.frames[selection.frame].story) -
                             offset_in_story(document_, selection.frame);
    if (selection.start > selection.end || selection.end > room) {
      fail("selection", "needs 0 <= start <= end <= " + std::to_string(room));
    }
    document_.selection = selection;
  }

  void read_view(const json::Value* value) {
    if (!value) return;
    check_members(*value, "view", {"centerPoint", "unreadable"});
    document_.view.center_point = numbers_or<2>(*value, "view", "centerPoint", {0, 0});
    document_.view.readable = !flag_or(*value, "view", "unreadable", false);
  }

  // Each flag falls back on the value the readings already hold, so the defaults are kept in
  // HostReadings alone, and a missing "host" leaves them all as they are.
  void read_readings(const json::Value* value) {
    if (!value) return;
    check_members(*value, "host",
                  {"rangesCountFromStory", "uuid", "sameWrapper", "scriptOnly", "textReflows",
                   "positionsClamped", "ancestorsRefuseChanges", "pathIsFile", "rangeStartEnd"});
    HostReadings& readings = document_.readings;
    readings.ranges_count_from_story =
        flag_or(*value, "host", "rangesCountFromStory", readings.ranges_count_from_story);
    readings.frames_have_uuid = flag_or(*value, "host", "uuid", readings.frames_have_uuid);
    readings.same_wrapper = flag_or(*value, "host", "sameWrapper", readings.same_wrapper);
    readings.script_only_do_javascript =
        flag_or(*value, "host", "scriptOnly", readings.script_only_do_javascript);
    readings.text_reflows = flag_or(*value, "host", "textReflows", readings.text_reflows);
    readings.positions_clamped =
        flag_or(*value, "host", "positionsClamped", readings.positions_clamped);
    readings.ancestors_refuse_changes =
        flag_or(*value, "host", "ancestorsRefuseChanges", readings.ancestors_refuse_changes);
    readings.path_is_file = flag_or(*value, "host", "pathIsFile", readings.path_is_file);
    readings.ranges_have_start_end =
        flag_or(*value, "host", "rangeStartEnd", readings.ranges_have_start_end);
  }

  // The largest size_t, which no index into the stories can reach.
  static constexpr std::size_t kNoStory = static_cast<std::size_t>(-1);
  // Top-level layers are at depth 1, so a layer at depth 100 is accepted and one at 101 is
  // refused.
  static constexpr std::size_t kMaxLayerDepth = 100;
  Document document_;
  std::unordered_map<std::string, std::size_t> layer_ids_;
  std::unordered_multimap<std::string, std::size_t> layer_names_;
  std::unordered_map<std::string, std::size_t> frame_ids_;
  std::unordered_map<std::string, std::size_t> group_ids_;
};

}  // namespace

// Takes a fresh builder for each call, so no ids carry over from one document to the next.
Document document_from_json(const json::Value& value) { return DocumentBuilder().build(value); }

// Whatever goes wrong in opening or parsing the file, or in its contents, reaches the caller as a
// HostError naming the path.
Document read_document_file(const std::string& path) {
  // The path is UTF-8 on every system, also where narrow paths are not.
  std::ifstream file(std::filesystem::path(std::u8string(path.begin(), path.end())),
                     std::ios::binary);
  if (!file) throw HostError("cannot open the document file " + path);
  const std::string content{std::istreambuf_iterator<char>(file), {}};
  if (file.bad()) throw HostError("cannot read the document file " + path);
  // Both kinds of failure are caught here because this is where the path is known;
  // document_from_json can name only the place within the document.
  try {
    return document_from_json(json::parse(content));
  } catch (const json::ParseError& e) {
    throw HostError(path + ": not JSON: " + e.what());
  } catch (const HostError& e) {
    throw HostError(path + ": " + e.what());
  }
}

}  // namespace standin
