/*
 * Draws a document as one self-contained SVG: its text frames at their places on the left, a panel
 * with layers, groups, selection and legend on the right. Picture's constructor measures the
 * document and fixes the scale; only then can document coordinates be turned into picture ones.
 * The drawing methods append markup to a shared body and push the right and bottom edges outwards
 * as labels and text need room. The panel therefore comes after the frames, and the root element,
 * which states the size, is written last. The free functions before the class work out texts and
 * facts, several of them returning finished markup.
 */
#include "svg_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "frame_text_layout.h"
#include "text_units.h"
#include "xml_text.h"

namespace standin {
namespace {

constexpr double kMargin = 36;
constexpr double kHeaderHeight = 58;
constexpr double kPanelWidth = 290;
// Must match the font size of .contents in kStyle; the wrapping and the baselines are reckoned
// from it.
constexpr double kFontSize = 13;
constexpr double kLineHeight = 17;
constexpr double kTextInset = 6;
// The picture has no text engine; an average glyph of a sans-serif face is a
// little over half an em wide.
constexpr double kAverageGlyphWidth = 0.56 * kFontSize;
// The 11 here and the 16 below repeat the font sizes of .label, .subtitle and .title in kStyle. If
// only one side changes, the panel may cover long labels or leave a gap.
constexpr double kAverageLabelGlyphWidth = 0.56 * 11;
constexpr double kAverageTitleGlyphWidth = 0.62 * 16;
// Documents are drawn about this wide, so that small frames have room for
// their text and labels and large ones still fit a screen.
constexpr double kDrawingWidth = 800;
constexpr double kRowHeight = 18;
// In UTF-16 units, the ellipsis included but not the quotation marks.
constexpr std::size_t kLongestQuote = 40;

// The drawing code spells these class names in its strings, so rename them in both places. SVG
// text has no background, so .selected makes its highlight from a thick stroke, which paint-order
// puts beneath the glyphs.
constexpr std::string_view kStyle = R"(<style>
text { font-family: 'DejaVu Sans', 'Noto Sans', Arial, sans-serif; fill: #1f2328; }
.title { font-size: 16px; font-weight: bold; }
.subtitle, .label, .row, .note { font-size: 11px; }
.subtitle, .note { fill: #656d76; }
.heading { font-size: 12px; font-weight: bold; }
.panel { fill: #f6f8fa; stroke: #d0d7de; }
.box { fill: #ffffff; stroke: #0969da; stroke-width: 1.5; }
.box.left-out { fill: #f6f8fa; stroke: #8c959f; stroke-dasharray: 6 3; }
.contents { font-size: 13px; }
.contents.left-out { fill: #8c959f; font-style: italic; }
.label { fill: #0969da; }
.label.left-out { fill: #656d76; }
.selected { fill: #1f2328; stroke: #ffd33d; stroke-width: 9px; stroke-linejoin: round; paint-order: stroke; }
.styled { font-weight: bold; text-decoration: underline; }
.hidden { fill: #cf222e; font-weight: bold; }
.locked { fill: #9a6700; font-weight: bold; }
.unlisted { fill: #8250df; font-weight: bold; }
.thread { stroke: #8250df; stroke-width: 1.2; stroke-dasharray: 2 3; fill: none; }
.centre { stroke: #cf222e; stroke-width: 1.5; fill: none; }
.centre.unreadable { stroke: #8c959f; stroke-dasharray: 2 2; }
.centre-label { font-size: 11px; fill: #cf222e; }
</style>
)";

// Rounds to two decimals, so 12.346 becomes 12.35 and -0.001 becomes 0. std::to_chars ignores the
// locale; a decimal comma would break the SVG's attributes.
std::string number(double value) {
  value = std::round(value * 100) / 100;
  if (value == 0) value = 0;  // never "-0"
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// Names, ids and contents from the document pass through here on their way into markup. Text that
// is already markup must not, or its tags would show as characters.
std::string xml(std::u16string_view text) {
  std::string out;
  append_xml_text(out, text);
  return out;
}

// Begins with a blank, so it can directly follow an element name or an earlier attribute.
std::string position(double x, double y) {
  return " x=\"" + number(x) + "\" y=\"" + number(y) + "\"";
}

// " hidden" and " locked", each in its colour, for what holds.
std::string states(bool hidden, bool locked) {
  // The result is markup with a leading blank, to be appended after an escaped name, and empty
  // when neither state holds.
  std::string out;
  if (hidden) out += " <tspan class=\"hidden\">hidden</tspan>";
  if (locked) out += " <tspan class=\"locked\">locked</tspan>";
  return out;
}

// What a line of the picture needs to be seen whole: its characters outside
// the markup, roughly.
std::size_t shown_length(std::string_view markup) {
  std::size_t length = 0;
  bool in_tag = false;
  for (const char c : markup) {
    // Neither bracket is counted, nor anything between them. The other test skips UTF-8
    // continuation bytes, so a character of several bytes counts once: "a <tspan>é</tspan>" has
    // length 3. An entity counts with all its characters, which errs towards more room.
    if (c == '<' || c == '>') {
      in_tag = c == '<';
    } else if (!in_tag && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++length;
    }
  }
  return length;
}

struct FrameFacts {
  std::optional<std::u16string> object_id;  // none for a frame the document does not list
  bool captured = false;                    // what capture_document_frames returns
};

FrameFacts facts_of(const Document& document, std::size_t index) {
  const TextFrame& frame = document.frames[index];
  // text_frames holds indices into frames, and the position found in it numbers an unnamed frame:
  // the third entry gets objectId "3", whatever its index in frames. A frame that is not listed
  // has no objectId and counts as not captured.
  const auto listed = std::find(document.text_frames.begin(), document.text_frames.end(), index);
  if (listed == document.text_frames.end()) return {};
  // The capture reads the frame's own layer only, never the enclosing ones.
  const Layer& own_layer = document.layers[frame.layer];
  return {frame.name.empty()
              ? utf16_from_utf8(std::to_string(listed - document.text_frames.begin() + 1))
              : frame.name,
          !frame.hidden && !frame.locked && own_layer.visible && !own_layer.locked};
}

// A group's name (its id when it has none), the kind of group, its states.
std::string group_name(const Group& group) {
  // Returns markup, with the name or id already escaped.
  return (group.clipped ? "clipping group " : "group ") +
         (group.name.empty() ? xml(utf16_from_utf8(group.id)) : xml(group.name)) +
         states(group.hidden, group.locked);
}

// objectId, then the frame's states, the groups around it, its layer's
// states and those of the layers enclosing that one.
std::string frame_label(const Document& document, std::size_t index,
                        const std::optional<std::u16string>& object_id) {
  // Builds markup, not plain text: the names are escaped one by one and the states bring their own
  // tags, so the caller must not escape the label again.
  const TextFrame& frame = document.frames[index];
  std::string label = object_id ? "objectId \u201c" + xml(*object_id) + "\u201d" : "no objectId";
  label += states(frame.hidden, frame.locked);
  // The groups around the frame, innermost first: the capture does not read
  // them, but a hidden or locked one keeps its text from being changed.
  for (std::optional<std::size_t> group = frame.group; group;
       group = document.groups[*group].parent) {
    label += " \u00b7 in " + group_name(document.groups[*group]);
  }
  const Layer& own_layer = document.layers[frame.layer];
  label += " \u00b7 layer " + xml(own_layer.name) + states(!own_layer.visible, own_layer.locked);
  // The frame's own layer is always named, the ones around it only when hidden or locked, so that
  // ordinary nesting does not lengthen the label.
  for (std::optional<std::size_t> layer = own_layer.parent; layer;
       layer = document.layers[*layer].parent) {
    const Layer& enclosing = document.layers[*layer];
    if (!enclosing.visible || enclosing.locked) {
      label += " \u00b7 in " + xml(enclosing.name) + states(!enclosing.visible, enclosing.locked);
    }
  }
  if (!object_id) label += " \u00b7 <tspan class=\"unlisted\">not in textFrames</tspan>";
  return label;
}

// The selected units of `frame`'s own text, as [begin, end); empty when the
// selection is not text or lies elsewhere.
std::pair<std::size_t, std::size_t> selection_in(const Document& document, std::size_t frame) {
  // Frames of one story share a selection, so the test compares stories, not frames. That lets a
  // selection that begins in one frame be marked in the next as well.
  const auto* selected = std::get_if<TextSelection>(&document.selection);
  if (!selected || document.frames[selected->frame].story != document.frames[frame].story) {
    return {0, 0};
  }
  const std::size_t selection_offset = offset_in_story(document, selected->frame);
  const std::size_t offset = offset_in_story(document, frame);
  const std::size_t length = document.frames[frame].contents.size();
  const auto local = [&](std::size_t in_story) {
    // Moves a story position into this frame and cuts it to the frame's ends. For a frame at
    // offset 10 with 20 units, a selection from 5 to 15 of the story becomes 0 to 5. A selection
    // wholly before or after the frame gives two equal ends, which is an empty range.
    return std::clamp(in_story, offset, offset + length) - offset;
  };
  return {local(selection_offset + selected->start), local(selection_offset + selected->end)};
}

std::u16string quoted(std::u16string text) {
  if (text.size() > kLongestQuote) {
    // One unit is left for the ellipsis: of 41 units the first 39 stay. If the first unit dropped
    // is a low surrogate, its high half would be the last one kept, so that goes too and 38 stay.
    std::size_t kept = kLongestQuote - 1;
    if (text[kept] >= 0xDC00 && text[kept] <= 0xDFFF) --kept;  // not half a pair
    text = text.substr(0, kept) + u"\u2026";
  }
  return u"\u201c" + text + u"\u201d";
}

// Document coordinates grow upwards, the picture's downwards.
class Picture {
 public:
  // The order matters: x() and y() need the final extents and the scale, so all points are
  // included first, then the scale is set, and only then are the edges converted.
  explicit Picture(const Document& document) : document_(document) {
    for (const TextFrame& frame : document.frames) {
      include(frame.visible_bounds[0], frame.visible_bounds[1]);
      include(frame.visible_bounds[2], frame.visible_bounds[3]);
    }
    // Keeps the centre mark within the drawing and gives a document without frames finite extents.
    include(document.view.center_point[0], document.view.center_point[1]);
    // A document 1000 wide is scaled by 0.8, one 200 wide by 2 instead of 4, and one 4000 wide by
    // 0.5 instead of 0.2. The lower limit of 1 on the width avoids a division by zero when all
    // points share one x.
    scale_ = std::clamp(kDrawingWidth / std::max(right_ - left_, 1.0), 0.5, 2.0);
    drawing_bottom_ = y(bottom_) + kMargin;
    drawing_right_ = x(right_) + kMargin;
    // The names stand in the header, but the panel runs the full height of the picture, so a long
    // name has to push it to the right.
    extend_right(kMargin + shown_length(xml(document.name)) * kAverageTitleGlyphWidth);
    extend_right(kMargin + shown_length(xml(document.full_name)) * kAverageLabelGlyphWidth);
  }

  // Call it once per Picture: the body and the edges are not reset, so a second call would draw
  // everything twice.
  std::string draw() {
    for (std::size_t frame = 0; frame < document_.frames.size(); ++frame) draw_frame(frame);
    draw_threads();
    draw_view_centre();
    // Read only after the frames are drawn, because their labels and unwrapped text may have moved
    // the right edge.
    const double panel_left = drawing_right_;
    const double panel_bottom = draw_panel(panel_left + 16);
    const double width = panel_left + kPanelWidth;
    const double height = std::max(drawing_bottom_, panel_bottom);

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" +
           number(height) + "\" viewBox=\"0 0 " + number(width) + " " + number(height) + "\">\n";
    svg += kStyle;
    // SVG paints in document order: the white ground and the panel must come before the body, or
    // they would cover it.
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    // Reaches one unit beyond the picture at the top, right and bottom, so that only the left side
    // of its border shows.
    svg += "<rect class=\"panel\"" + position(panel_left, -1) + " width=\"" +
           number(kPanelWidth + 1) + "\" height=\"" + number(height + 2) + "\"/>\n";
    svg +=
        "<text class=\"title\"" + position(kMargin, 26) + ">" + xml(document_.name) + "</text>\n";
    svg += "<text class=\"subtitle\"" + position(kMargin, 44) + ">" + xml(document_.full_name) +
           "</text>\n";
    svg += body_;
    svg += "</svg>\n";
    return svg;
  }

 private:
  void include(double px, double py) {
    // Widens the extents to hold one point. Document y grows upwards, so top_ takes the largest y
    // and bottom_ the smallest.
    left_ = std::min(left_, px);
    right_ = std::max(right_, px);
    top_ = std::max(top_, py);
    bottom_ = std::min(bottom_, py);
  }

  double x(double document_x) const { return kMargin + (document_x - left_) * scale_; }
  double y(double document_y) const {
    // With top_ at 700 and a scale of 0.8, document y 600 lands at 58 + 36 + 80 = 174.
    return kHeaderHeight + kMargin + (top_ - document_y) * scale_;
  }

  void extend_right(double picture_x) {
    // Takes the right end of something drawn, in picture units, and adds the margin itself; the
    // edge never moves back.
    drawing_right_ = std::max(drawing_right_, picture_x + kMargin);
  }

  void draw_frame(std::size_t index) {
    const TextFrame& frame = document_.frames[index];
    const auto& bounds = frame.visible_bounds;
    // Taking the minimum and maximum makes the box come out right whichever corner the bounds name
    // first.
    const double left = x(std::min(bounds[0], bounds[2]));
    const double top = y(std::max(bounds[1], bounds[3]));
    // Also sets the wrapping: a box 400 wide leaves 388 between the insets, which is 53 glyphs of
    // 7.28. Boxes no wider than four glyphs are not wrapped, which also keeps the computed length
    // from reaching zero or below.
    const double width = std::abs(bounds[2] - bounds[0]) * scale_;
    // Also places the first baseline. A box 40 high has the full inset of 6 and the baseline 19
    // below its top; one 17 high has the least inset, 2, and the baseline at 15.
    const double height = std::abs(bounds[1] - bounds[3]) * scale_;
    const FrameFacts facts = facts_of(document_, index);
    const std::string left_out = facts.captured ? "" : " left-out";

    // Numbered from 1 by position in document.frames, so frames that textFrames does not list have
    // an id too. It can differ from the number an unnamed frame shows as its objectId.
    body_ += "<g class=\"frame\" id=\"frame-" + std::to_string(index + 1) + "\">\n";
    body_ += "<rect class=\"box" + left_out + "\"" + position(left, top) + " width=\"" +
             number(width) + "\" height=\"" + number(height) + "\"/>\n";
    body_ += "<text class=\"label" + left_out + "\" xml:space=\"preserve\"" +
             position(left, top - 5) + ">";
    const std::string label = frame_label(document_, index, facts.object_id);
    body_ += label + "</text>\n";
    extend_right(left + shown_length(label) * kAverageLabelGlyphWidth);

    // A frame without room (drawn without bounds) still shows its text, unwrapped.
    const std::size_t line_length =
        width > 4 * kAverageGlyphWidth
            ? static_cast<std::size_t>((width - 2 * kTextInset) / kAverageGlyphWidth)
            : frame.contents.size() + 1;
    // Two equal ends mean that nothing is selected in this frame.
    const auto [selected_begin, selected_end] = selection_in(document_, index);
    const std::vector<TextLine> lines =
        lay_out_text(frame.contents, frame.styles, line_length, selected_begin, selected_end);
    // Preserved white space: nothing may stand between the tspans.
    body_ += "<text class=\"contents" + left_out + "\" xml:space=\"preserve\">";
    // A frame too short for the inset gets its line centred.
    double baseline = top + std::clamp((height - kLineHeight) / 2, 2.0, kTextInset) + kFontSize;
    for (const TextLine& line : lines) {
      // An empty line needs no tspan but still moves the baseline down, so blank lines in the
      // contents keep their height.
      if (!line.empty()) {
        body_ += "<tspan" + position(left + kTextInset, baseline) + ">";
        std::size_t units = 0;
        for (const TextRun& run : line) {
          units += run.text.size();
          // Gives "selected", "styled", "selected styled" or nothing; a run with no mark is
          // written without a tspan of its own.
          const std::string marks = std::string(run.selected ? "selected" : "") +
                                    (run.selected && run.styled ? " " : "") +
                                    (run.styled ? "styled" : "");
          body_ += marks.empty() ? xml(run.text)
                                 : "<tspan class=\"" + marks + "\">" + xml(run.text) + "</tspan>";
        }
        body_ += "</tspan>";
        // Unwrapped text may run far beyond its box. Counting UTF-16 units takes a surrogate pair
        // for two glyphs, which errs towards more room.
        extend_right(left + kTextInset + units * kAverageGlyphWidth);
      }
      baseline += kLineHeight;
    }
    body_ += "</text>\n</g>\n";
    // Text may need more lines than its box has room for; here the baseline is already one line
    // below the last, so the picture grows to hold them.
    drawing_bottom_ = std::max(drawing_bottom_, baseline + kMargin);
  }

  // An arrow from each frame of a threaded story to the next.
  void draw_threads() {
    for (const Story& story : document_.stories) {
      // Starts at the second frame, so a story in a single frame draws no arrow. Each arrow leaves
      // the lower right corner of one box and ends at the upper left corner of the next.
      for (std::size_t i = 1; i < story.frames.size(); ++i) {
        const auto& from = document_.frames[story.frames[i - 1]].visible_bounds;
        const auto& to = document_.frames[story.frames[i]].visible_bounds;
        body_ += "<path class=\"thread\" marker-end=\"url(#arrow)\" d=\"M " +
                 number(x(std::max(from[0], from[2]))) + " " +
                 number(y(std::min(from[1], from[3]))) + " L " + number(x(std::min(to[0], to[2]))) +
                 " " + number(y(std::max(to[1], to[3]))) + "\"/>\n";
      }
    }
    // Written even when no story is threaded, because the legend's sample uses the same marker.
    // References in SVG may come before the definition, so its place after the paths does no harm.
    body_ +=
        "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" "
        "markerWidth=\"7\" markerHeight=\"7\" orient=\"auto\"><path d=\"M 0 0 L 10 5 L 0 10 z\" "
        "fill=\"#8250df\"/></marker></defs>\n";
  }

  void draw_view_centre() {
    const auto& centre = document_.view.center_point;
    const double cx = x(centre[0]);
    const double cy = y(centre[1]);
    // An unreadable centre is still drawn where the document has it, only grey and dashed and with
    // a note. The label gives document coordinates, while the cross is placed in picture ones.
    const bool readable = document_.view.readable;
    body_ += "<g id=\"view-centre\"><path class=\"centre" +
             std::string(readable ? "" : " unreadable") + "\" d=\"M " + number(cx - 12) + " " +
             number(cy) + " H " + number(cx + 12) + " M " + number(cx) + " " + number(cy - 12) +
             " V " + number(cy + 12) + "\"/><circle class=\"centre" +
             std::string(readable ? "" : " unreadable") + "\" cx=\"" + number(cx) + "\" cy=\"" +
             number(cy) + "\" r=\"7\"/>";
    body_ += "<text class=\"centre-label\"" + position(cx + 11, cy - 9) + ">view centre (" +
             number(centre[0]) + ", " + number(centre[1]) + ")" +
             (readable ? "" : ", views[0] cannot be read") + "</text></g>\n";
  }

  // The layer tree, the selection and a legend; returns where it ends.
  double draw_panel(double left) {
    // Holds the baseline of the last row written. The helpers below move it down before they
    // write, so the calls must stay in the order in which the rows are to appear.
    double row = kHeaderHeight + 6;
    const auto heading = [&](std::string_view text) {
      row += kRowHeight + 6;
      body_ +=
          "<text class=\"heading\"" + position(left, row) + ">" + std::string(text) + "</text>\n";
    };
    // Content goes in as it is, because rows carry tspans; callers escape the document's text
    // first.
    const auto line = [&](double indent, const std::string& content) {
      row += kRowHeight;
      body_ += "<text class=\"row\" xml:space=\"preserve\"" + position(left + indent, row) + ">" +
               content + "</text>\n";
    };

    heading("Layers");
    // A lambda cannot call itself by name, so it is handed to itself as self. The stated return
    // type is needed because the body makes that call before a type could be deduced.
    const auto layer_rows = [&](const auto& self, std::size_t index, double indent) -> void {
      const Layer& layer = document_.layers[index];
      line(indent,
           xml(layer.name) + states(!layer.visible, layer.locked) +
               (layer.name_readable ? ""
                                    : " <tspan class=\"unlisted\">name cannot be read</tspan>"));
      for (const std::size_t sublayer : layer.sublayers) self(self, sublayer, indent + 14);
    };
    for (const std::size_t layer : document_.top_layers) layer_rows(layer_rows, layer, 0);

    if (!document_.groups.empty()) {
      heading("Groups");
      for (const Group& group : document_.groups) {
        double indent = 0;
        // Counts the ancestors: a group inside two others is indented by 28. The rows keep the
        // order of document.groups, so the indent tells the depth but not which group is the
        // parent.
        for (auto parent = group.parent; parent; parent = document_.groups[*parent].parent) {
          indent += 14;
        }
        line(indent,
             group_name(group) + " \u00b7 layer " + xml(document_.layers[group.layer].name));
      }
    }

    heading("Selection");
    if (const auto* selected = std::get_if<TextSelection>(&document_.selection)) {
      const std::size_t story = document_.frames[selected->frame].story;
      const std::size_t offset = offset_in_story(document_, selected->frame);
      // Shortened before escaping; the other way round, the cut could fall inside an entity and
      // spoil the markup.
      line(0, xml(quoted(
                  story_text(document_, story, offset + selected->start, offset + selected->end))));
      const std::optional<std::u16string> object_id =
          facts_of(document_, selected->frame).object_id;
      // Start and end count from the beginning of the named frame, not of the story. An unlisted
      // frame is named by the number that its group's id in the SVG carries.
      line(0, "start " + std::to_string(selected->start) + ", end " +
                  std::to_string(selected->end) + " in " +
                  (object_id ? "objectId \u201c" + xml(*object_id) + "\u201d"
                             : "frame " + std::to_string(selected->frame + 1) + " (not listed)"));
    } else if (const auto* other = std::get_if<ObjectSelection>(&document_.selection)) {
      line(0, "an object: " + xml(other->type_name));
    } else {
      line(0, "none");
    }

    heading("Legend");
    // Each sample is drawn on the row's baseline.
    const auto legend = [&](std::string_view meaning, const auto& sample) {
      row += kRowHeight + 2;
      body_ += sample(row);
      body_ += "<text class=\"row\"" + position(left + 34, row) + ">" + std::string(meaning) +
               "</text>\n";
    };
    const auto box = [&](std::string_view kind) {
      // The returned function outlives this call's parameter, so kind is captured by value; left
      // belongs to draw_panel and is still there when legend runs it.
      return [&, kind](double baseline) {
        return "<rect class=\"box" + std::string(kind) + "\"" + position(left, baseline - 10) +
               " width=\"24\" height=\"13\"/>\n";
      };
    };
    legend("read by capture_document_frames", box(""));
    legend("left out: hidden or locked", box(" left-out"));
    legend("selected text", [&](double baseline) {
      return "<text class=\"contents\"" + position(left + 1, baseline) +
             "><tspan class=\"selected\">abc</tspan></text>\n";
    });
    legend("in a character style of its own", [&](double baseline) {
      return "<text class=\"contents\"" + position(left + 1, baseline) +
             "><tspan class=\"styled\">abc</tspan></text>\n";
    });
    legend("view centre", [&](double baseline) {
      return "<path class=\"centre\" d=\"M " + number(left + 4) + " " + number(baseline - 4) +
             " h 16 m -8 -8 v 16\"/>\n";
    });
    legend("threaded story continues", [&](double baseline) {
      return "<path class=\"thread\" marker-end=\"url(#arrow)\" d=\"M " + number(left) + " " +
             number(baseline - 4) + " h 24\"/>\n";
    });
    row += kRowHeight;
    body_ += "<text class=\"note\"" + position(left, row) +
             ">Positions count UTF-16 units, as the host does.</text>\n";
    // The caller takes the larger of this and the drawing's bottom as the height, so a long layer
    // tree makes the picture taller.
    return row + kMargin;
  }

  // Only a reference: the document must outlive the Picture and stay unchanged between measuring
  // and drawing.
  const Document& document_;
  // Each extent starts at the infinity that any point beats, so the first include sets all four.
  double left_ = std::numeric_limits<double>::infinity();
  double right_ = -std::numeric_limits<double>::infinity();
  double top_ = -std::numeric_limits<double>::infinity();
  double bottom_ = std::numeric_limits<double>::infinity();
  double scale_ = 1;
  double drawing_bottom_ = 0;
  double drawing_right_ = 0;
  std::string body_;
};

}  // namespace

std::string svg_picture(const Document& document) { return Picture(document).draw(); }

}  // namespace standin
