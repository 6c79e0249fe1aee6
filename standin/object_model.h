// The object model as scripts see it, apart from any script engine: each
// kind of host object, its members and what reading, writing or calling them
// does to the documents. script_bindings.h puts it into the engine.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "application.h"

namespace standin {

enum class Kind {
  application,
  document,
  text_frames,  // a document's textFrames
  text_frame,
  layer,
  group,  // a GroupItem
  story,
  story_frames,  // a story's textFrames
  views,
  view,
  text_range,
  other_object,            // a selected object that is not text
  file,                    // a document's path, as the File object the host hands out
  characters,              // a text range's characters: a range of one character each
  character_styles,        // a document's characterStyles
  range_character_styles,  // the styles a text range's characters have
  character_style,
  // What scripts make documents with (document_making.h).
  documents,          // app.documents
  document_layers,    // a document's layers
  sublayers,          // a layer's layers
  layer_text_frames,  // a layer's textFrames
  path_items,         // a layer's pathItems (a document's: its first layer's)
  path_item,          // a rectangle made to hold area text
  group_items,        // a layer's groupItems (a document's: its first layer's)
};

enum class Method { none, redraw, activate, select, undo };

// Which host object a script object stands for. `index` names a frame,
// layer, group or story of `document`, an entry of ScriptWorld::ranges for a
// text range (and for its characters and characterStyles), a style of
// `document` for a character style, or one of ScriptWorld::other_type_names
// for another object.
struct Binding {
  Kind kind;
  Document* document;
  std::size_t index;
};

// Positions count within the frame, or within its whole story when
// `whole_story` is set: a range read from a document's selection, or a
// frame's range given a position outside its frame by a host that clamps
// positions to the story. A frame's range that `counts_from_story` keeps
// them within the frame but shows them to scripts, and takes them, counted
// from the start of its story; a story range shows them less `story_base`.
struct RangeState {
  std::size_t frame;
  bool whole_story;
  std::size_t start;
  std::size_t end;
  bool counts_from_story = false;
  std::size_t story_base = 0;
};

struct Undefined {};

// A value handed to a script. A Binding that keeps_identity() is the same
// script object each time; others are new objects.
using ScriptValue = std::variant<Undefined, std::nullptr_t, bool, double, std::u16string, Binding,
                                 std::vector<double>, Method>;

// A value a script assigns, as far as the members look at it.
struct Incoming {
  enum class Type { undefined, null, boolean, number, string, array, object };
  Type type = Type::undefined;
  bool boolean = false;
  double number = 0;
  std::u16string text;
  std::size_t length = 0;                  // of an array
  static constexpr std::size_t kRead = 4;  // array elements read, at most
  std::array<double, kRead> numbers{};
  bool numbers_only = true;       // every element read is a number
  std::optional<Binding> object;  // a host object
};

// What one script run sees and creates.
struct ScriptWorld {
  Application& app;
  std::vector<RangeState> ranges;
  std::vector<std::u16string> other_type_names;
  std::vector<std::array<double, 4>> paths;  // rectangles made: left, top, right, bottom
};

using Getter = ScriptValue (*)(ScriptWorld&, const Binding&);
using Setter = void (*)(ScriptWorld&, const Binding&, const Incoming&);
// Throws HostError when an argument does not fit.
using Caller = ScriptValue (*)(ScriptWorld&, const Binding&, std::span<const Incoming>);

// A property has a getter, and a setter unless it is read-only. A method has
// neither: it has `method` when it takes nothing and gives nothing back
// (invoke() runs it), or else `call`.
struct Member {
  std::string_view name;
  Getter get = nullptr;
  Setter set = nullptr;
  Method method = Method::none;
  Caller call = nullptr;
};

// Members one kind of object has; a kind may have several tables.
struct MemberTable {
  Kind kind;
  std::span<const Member> members;
};

// Looks through every table of the kind; nullptr when none has the name.
const Member* find_member(Kind kind, std::string_view name);

// Collections answer numeric indexes through element().
bool is_collection(Kind kind);
ScriptValue element(ScriptWorld& world, const Binding& binding, std::size_t index);

void invoke(ScriptWorld& world, Method method, const Binding& binding);
// The kind whose objects have `method`.
Kind owner_of(Method method);

// True where writing a member the object lacks is taken silently and
// changes nothing (a text range of an older host), rather than refused.
bool takes_any_write(const Binding& binding);

// As in Illustrator's engine, each read hands out a new wrapper; only the
// application is one object, and a document may ask for the same wrapper
// for each of its objects other than ranges, files and selected objects.
bool keeps_identity(const Binding& binding);
std::u16string type_name(const ScriptWorld& world, const Binding& binding);

}  // namespace standin
