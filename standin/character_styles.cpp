/*
 * Answers what scripts read and call on character styles, a style being known by its position in
 * the document's character_styles list. The member tables near the end tie each kind of object to
 * the functions above them, while style_count and style_at serve the two lists a script can index,
 * a document's and a range's. Both go through listed_styles, which builds its list anew, so a
 * count holds only until the styles change.
 */
#include "character_styles.h"

#include <optional>
#include <vector>

#include "member_helpers.h"
#include "text_range.h"

namespace standin {
namespace {

std::vector<StyleId> listed_styles(ScriptWorld& world, const Binding& styles) {
  if (styles.kind == Kind::range_character_styles) {
    // The list's binding carries the range's index, from which the range is bound again and asked
    // for the styles it has now.
    return styles_of(world, object(Kind::text_range, doc(styles), styles.index));
  }
  std::vector<StyleId> all(doc(styles).character_styles.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<StyleId>(i);
  return all;
}

// A call without arguments passes an empty Incoming, which is refused for its empty text if not
// for its type.
std::u16string style_name(const Incoming& value) {
  if (value.type != Incoming::Type::string || value.text.empty()) {
    fail("a character style's name is a text");
  }
  return value.text;
}

ScriptValue add_style(ScriptWorld&, const Binding& b, std::span<const Incoming> args) {
  const std::u16string name = style_name(args.empty() ? Incoming{} : args[0]);
  if (find_style(doc(b), name)) fail("a character style of that name exists already");
  return object(Kind::character_style, doc(b), new_style(doc(b), name));
}

ScriptValue style_by_name(ScriptWorld&, const Binding& b, std::span<const Incoming> args) {
  const std::u16string name = style_name(args.empty() ? Incoming{} : args[0]);
  const std::optional<StyleId> found = find_style(doc(b), name);
  if (!found) fail("No such element: characterStyles has none of that name");
  return object(Kind::character_style, doc(b), *found);
}

// applyTo(textItem[, clearingOverrides]): a text range, or a frame's whole
// text. There are no overrides here to clear.
ScriptValue apply_to(ScriptWorld& world, const Binding& b, std::span<const Incoming> args) {
  const Binding* item = args.empty() || !args[0].object ? nullptr : &*args[0].object;
  // A style id is a position in one document's list; in another document the same number would
  // name a different style, or none.
  if (!item || item->document != b.document ||
      (item->kind != Kind::text_range && item->kind != Kind::text_frame)) {
    fail("applyTo takes a text range or text frame of the same document");
  }
  const auto style = static_cast<StyleId>(b.index);
  if (item->kind == Kind::text_frame) {
    check_editable(doc(b), item->index);
    const std::size_t offset = offset_in_story(doc(b), item->index);
    // set_story_style counts units from the start of the story. When two frames hold "abc" and
    // "de", the second has offset 3 and its text is 3 up to 5.
    set_story_style(doc(b), doc(b).frames[item->index].story, offset,
                    offset + doc(b).frames[item->index].contents.size(), style);
  } else {
    apply_style(world, *item, style);
  }
  return Undefined{};
}

const Member kDocumentMembers[] = {
    {"characterStyles",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       return object(Kind::character_styles, doc(b));
     },
     nullptr, Method::none},
};

const Member kTextRangeMembers[] = {
    {"characterStyles",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       return object(Kind::range_character_styles, doc(b), b.index);
     },
     nullptr, Method::none},
};

const Member kStylesMembers[] = {{.name = "add", .call = add_style},
                                 {.name = "getByName", .call = style_by_name}};

const Member kStyleMembers[] = {
    {"name",
     [](ScriptWorld&, const Binding& b) -> ScriptValue { return doc(b).character_styles[b.index]; },
     nullptr, Method::none},
    {.name = "applyTo", .call = apply_to},
    {"typename", read_type_name, nullptr, Method::none},
};

const MemberTable kTables[] = {
    {Kind::document, kDocumentMembers},
    {Kind::text_range, kTextRangeMembers},
    {Kind::character_styles, kStylesMembers},
    {Kind::character_style, kStyleMembers},
};

}  // namespace

std::span<const MemberTable> character_style_members() { return kTables; }

std::size_t style_count(ScriptWorld& world, const Binding& styles) {
  return listed_styles(world, styles).size();
}

// `index` counts within the list, not among style ids: if a range has the styles 0 and 3, index 1
// gives style 3. An index equal to the list's size is already refused.
Binding style_at(ScriptWorld& world, const Binding& styles, std::size_t index) {
  const std::vector<StyleId> listed = listed_styles(world, styles);
  if (index >= listed.size()) no_such_element("characterStyles", index, listed.size());
  return object(Kind::character_style, doc(styles), listed[index]);
}

}  // namespace standin
