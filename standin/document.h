// One open document of the stand-in host: its layers, text frames, stories,
// selection and view. Text is kept in UTF-16 units (text_units.h), so every
// position here counts them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace standin {

struct Layer {
  std::string id;  // the document file's key for it; may be empty
  std::u16string name;
  bool name_readable = true;
  bool visible = true;
  bool locked = false;
  std::optional<std::size_t> parent;   // the enclosing layer; none for a top-level one
  std::vector<std::size_t> sublayers;  // in file order
};

// A group of page items, a clipping group among them. The frames inside
// belong to the document's textFrames all the same.
struct Group {
  std::string id;  // the document file's key for it
  std::u16string name;
  bool hidden = false;
  bool locked = false;
  bool clipped = false;
  std::size_t layer = 0;
  std::optional<std::size_t> parent;  // the enclosing group; none on the layer itself
};

// An index into Document::character_styles.
using StyleId = std::uint32_t;

struct TextFrame {
  std::string id;  // the document file's key for it; may be empty
  std::u16string name;
  std::u16string contents;
  std::vector<StyleId> styles;  // the character style of each unit of contents
  // In a threaded story, how many units the frame's shape holds where the
  // host re-flows text: what lies beyond flows on into the next frame. The
  // story's last frame holds the rest.
  std::size_t capacity = 0;
  bool hidden = false;
  bool locked = false;
  std::size_t layer = 0;
  std::optional<std::size_t> group;        // the innermost enclosing group
  std::array<double, 4> visible_bounds{};  // left, top, right, bottom
  std::size_t story = 0;
  std::u16string uuid;  // unique in the document, for the frame's whole life
};

// Text threaded through frames: the story's text is their contents joined.
struct Story {
  std::vector<std::size_t> frames;  // in reading order
};

struct NoSelection {};

// Positions count from the start of `frame`'s text and may run on into the
// story's later frames.
struct TextSelection {
  std::size_t frame = 0;
  std::size_t start = 0;
  std::size_t end = 0;
};

// Something selected that is not text, known only by its typename.
struct ObjectSelection {
  std::u16string type_name;
};

using Selection = std::variant<NoSelection, TextSelection, ObjectSelection>;

enum class PathKind { absent, null, text };

struct View {
  std::array<double, 2> center_point{};
  bool readable = true;
};

// Where Illustrator versions, or readings of its reference, differ; each
// default is the harsher one for scripts.
struct HostReadings {
  // A threaded frame's ranges count from the start of its story; otherwise
  // from the start of the frame's own text.
  bool ranges_count_from_story = true;
  // Text frames have `uuid` (recent versions); older ones have none.
  bool frames_have_uuid = true;
  // Every read of a frame, layer or other object hands out the same wrapper,
  // so that `==` and `===` find it: how a host whose classes define `==`
  // looks to a script comparing with `==`.
  bool same_wrapper = false;
  // DoJavaScript refuses the optional arguments (a host whose type library
  // has the script alone).
  bool script_only_do_javascript = false;
  // Threaded text re-flows after every edit: each frame of a story but the
  // last holds as much as its capacity, the last the rest. Otherwise text
  // stays in the frame it was put into.
  bool text_reflows = true;
  // A frame's range takes any number as a position, truncated toward zero
  // and clamped to its story, where the position lies outside the frame's
  // text too; otherwise such a position is refused.
  bool positions_clamped = true;
  // Nothing inside a hidden or locked layer or group can have its flags,
  // its text or its selection changed ("Target layer cannot be modified").
  // Otherwise only the text and the selection of a frame inside a hidden or
  // locked group are refused.
  bool ancestors_refuse_changes = true;
  // A document's `path` is a File object whose text form is its folder
  // (empty for an unsaved document), as the reference has it; otherwise a
  // plain text.
  bool path_is_file = true;
  // Text ranges have `start` and `end` (Illustrator 22, 2018, and later);
  // otherwise reading them gives undefined and writing them, or any other
  // member a range lacks, changes nothing. `length` and `characters` serve
  // either way.
  bool ranges_have_start_end = true;
};

// What one text change replaced, so that undo() can put it back: the
// story's frames as they were.
struct UndoStep {
  std::size_t story = 0;
  std::vector<std::u16string> contents;  // of each frame of the story, in its order
  std::vector<std::vector<StyleId>> styles;
};

struct Document {
  std::u16string name;
  std::u16string full_name;
  PathKind path_kind = PathKind::absent;
  std::u16string path;
  std::vector<Layer> layers;             // every layer, each after the one enclosing it
  std::vector<std::size_t> top_layers;   // in file order
  std::vector<Group> groups;             // every group, each after the one enclosing it
  std::vector<TextFrame> frames;         // every frame, in file order
  std::vector<std::size_t> text_frames;  // the frames the document lists, in order
  std::vector<Story> stories;
  Selection selection;
  View view;
  // Its character styles by name; text refers to them by index. Text has
  // the first where no other is applied.
  std::vector<std::u16string> character_styles{u"[Normal Character Style]"};
  std::vector<UndoStep> undo_steps;  // the latest last; each text change is one
  std::uint64_t activations = 0;     // calls of activate() by scripts
  std::uint64_t uuids_handed_out = 0;
  HostReadings readings;
};

// A `uuid` no frame of the document has had.
std::u16string new_frame_uuid(Document& document);

// Why Illustrator will not select or change the text of `frame`, or nullptr
// where it will: a group around it, at any depth, is hidden or locked, or,
// where the readings say so, a layer around it is.
const char* text_refusal(const Document& document, std::size_t frame);

// Why Illustrator will not change the flags of an item standing in `group`
// (the innermost group around it, if any) on `layer` (the innermost layer
// around it, if any), or nullptr where it will: where the readings say so,
// a group or layer around it is hidden or locked.
const char* flag_refusal(const Document& document, std::optional<std::size_t> group,
                         std::optional<std::size_t> layer);

// The frames a layer's textFrames lists: those on the layer, in the
// document's order.
std::vector<std::size_t> frames_on_layer(const Document& document, std::size_t layer);

// The groups a layer's groupItems lists: those standing on the layer itself.
std::vector<std::size_t> groups_on_layer(const Document& document, std::size_t layer);

// Where `frame`'s text begins within its story.
std::size_t offset_in_story(const Document& document, std::size_t frame);

std::size_t story_length(const Document& document, std::size_t story);

// The story's text from `begin` up to `end`; the caller keeps both within it.
std::u16string story_text(const Document& document, std::size_t story, std::size_t begin,
                          std::size_t end);

// Replaces the story's text from `begin` up to `end`. The new text goes into
// the frame where the range begins; frames the range crosses lose their part.
// New text takes the style of the first unit it replaces, or, where it
// replaces none, of the unit before it in the story (at the story's start,
// of the unit after it). The story then re-flows.
void replace_story_text(Document& document, std::size_t story, std::size_t begin, std::size_t end,
                        std::u16string_view text);

// Replaces units `begin` up to `end` of the frame's own text, both within
// it, as replace_story_text does.
void replace_frame_text(Document& document, std::size_t frame, std::size_t begin, std::size_t end,
                        std::u16string_view text);

// Gives the story's units from `begin` up to `end` the style.
void set_story_style(Document& document, std::size_t story, std::size_t begin, std::size_t end,
                     StyleId style);

// The style of that name, if the document has one.
std::optional<StyleId> find_style(const Document& document, std::u16string_view name);
// A new style of that name, which the document has not.
StyleId new_style(Document& document, std::u16string_view name);
// The style of that name, made where the document has none.
StyleId style_named(Document& document, std::u16string_view name);

// Puts back what the latest text change replaced; nothing where there is
// none.
void undo(Document& document);

// Spreads a threaded story's text over its frames by their capacities,
// where the host re-flows text.
void reflow(Document& document, std::size_t story);

}  // namespace standin
