/*
 * Turns the application's state into one JSON value by walking down from the application through
 * its open documents to their layers, groups, text frames and selection. Each function builds the
 * value for one level and returns it, and its caller nests it, so nothing is kept between calls
 * and the application is only read. Layers, sublayers and a text selection's frame are indices
 * into the document's own vectors, which is why the functions for them take the document as well.
 */
#include "snapshot.h"

#include <cstdint>
#include <variant>

#include "text_units.h"

namespace standin {
namespace {

// The JSON integer is signed, so a count above the largest int64 would come out negative.
json::Value count(std::uint64_t value) { return json::Value(static_cast<std::int64_t>(value)); }

json::Value text(const std::u16string& value) { return json::Value(wtf8_from_utf16(value)); }

// An empty id means the object has none; null keeps that apart from an id that is text.
json::Value id_or_null(const std::string& id) {
  return id.empty() ? json::Value(nullptr) : json::Value(id);
}

// Recurses through indices into document.layers, so it ends only as long as no layer is its own
// descendant. An index out of range is not checked.
json::Value layer_state(const Document& document, std::size_t index) {
  const Layer& layer = document.layers[index];
  json::Array sublayers;
  for (const std::size_t sublayer : layer.sublayers) {
    sublayers.push_back(layer_state(document, sublayer));
  }
  return json::Object{{"id", id_or_null(layer.id)},
                      {"name", text(layer.name)},
                      {"visible", layer.visible},
                      {"locked", layer.locked},
                      {"layers", std::move(sublayers)}};
}

json::Value group_state(const Group& group) {
  return json::Object{
      {"id", json::Value(group.id)}, {"hidden", group.hidden}, {"locked", group.locked}};
}

// The runs of the frame's text in a character style of its own.
json::Value styled_runs(const Document& document, const TextFrame& frame) {
  json::Array runs;
  // Joins neighbouring units of equal style. Styles 0 0 2 2 1 give two runs, style 2 from 2 to 4
  // and style 1 from 4 to 5: end is exclusive, and style 0 stands for no style of its own and
  // yields no run.
  for (std::size_t start = 0; start < frame.styles.size();) {
    std::size_t end = start + 1;
    while (end < frame.styles.size() && frame.styles[end] == frame.styles[start]) ++end;
    if (frame.styles[start] != 0) {
      runs.push_back(json::Object{{"style", text(document.character_styles[frame.styles[start]])},
                                  {"start", count(start)},
                                  {"end", count(end)}});
    }
    // Since end is at least start + 1, the loop always moves on, also past the style 0 stretches
    // that were not reported.
    start = end;
  }
  return runs;
}

json::Value frame_state(const Document& document, const TextFrame& frame) {
  return json::Object{{"id", id_or_null(frame.id)},       {"name", text(frame.name)},
                      {"contents", text(frame.contents)}, {"styles", styled_runs(document, frame)},
                      {"hidden", frame.hidden},           {"locked", frame.locked}};
}

json::Value selection_state(const Document& document) {
  if (const auto* selected = std::get_if<TextSelection>(&document.selection)) {
    // The selection counts from the beginning of its frame, but its text is cut from the whole
    // story, since it may reach into later frames. With the frame at offset 10, a selection from 3
    // to 7 reads units 13 to 17 of the story.
    const std::size_t offset = offset_in_story(document, selected->frame);
    const std::size_t story = document.frames[selected->frame].story;
    return json::Object{{"frame", count(selected->frame)},
                        {"start", count(selected->start)},
                        {"end", count(selected->end)},
                        {"text", text(story_text(document, story, offset + selected->start,
                                                 offset + selected->end))}};
  }
  if (const auto* other = std::get_if<ObjectSelection>(&document.selection)) {
    return json::Object{{"typename", text(other->type_name)}};
  }
  // Neither text nor an object is selected; the key stays in the document's object with null as
  // its value.
  return nullptr;
}

json::Value document_state(const OpenDocument& open) {
  const Document& document = *open.document;
  json::Array layers;
  for (const std::size_t layer : document.top_layers) {
    layers.push_back(layer_state(document, layer));
  }
  json::Array groups;
  for (const Group& group : document.groups) groups.push_back(group_state(group));
  json::Array frames;
  for (const TextFrame& frame : document.frames) frames.push_back(frame_state(document, frame));
  const auto& centre = document.view.center_point;
  return json::Object{{"document", count(open.id)},
                      {"name", text(document.name)},
                      {"fullName", text(document.full_name)},
                      {"activations", count(document.activations)},
                      {"view", json::Object{{"centerPoint", json::Array{centre[0], centre[1]}}}},
                      {"selection", selection_state(document)},
                      {"layers", std::move(layers)},
                      {"groups", std::move(groups)},
                      {"frames", std::move(frames)}};
}

}  // namespace

// With no active document, or no script mode set, the key is still written, with null, so readers
// find the same keys in each state.
json::Value snapshot(const Application& app) {
  json::Array documents;
  for (const OpenDocument& open : app.documents()) documents.push_back(document_state(open));
  const Document* active = app.active();
  return json::Object{
      {"active", active ? count(app.id_of(active)) : json::Value(nullptr)},
      {"redraws", count(app.redraws)},
      {"scriptMode", app.script_mode ? json::Value(static_cast<std::int64_t>(*app.script_mode))
                                     : json::Value(nullptr)},
      {"accesses",
       json::Object{{"last", count(app.accesses.last)}, {"total", count(app.accesses.total)}}},
      {"documents", std::move(documents)}};
}

}  // namespace standin
