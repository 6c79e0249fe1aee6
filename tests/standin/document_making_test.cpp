// Making documents by script, as the field check does: documents, layers,
// point and area text, threading, closing without saving.
#include "standin_fixture.h"

namespace standin_test {
namespace {

// Stands for a document the user already has open, which scripts making their own documents must
// leave alone. It lists no layers, yet its frame is found in layers[0], so the host supplies a
// layer for it.
constexpr char kUsers[] = R"({"name": "Mine.ai", "fullName": "/work/Mine.ai", "path": "/work",
  "frames": [{"id": "a", "name": "Keep", "contents": "untouched"}]})";

// Opens the user's document before each test, so the first document a script adds is the second
// one open.
class DocumentMakingTest : public StandinHostTest {
 protected:
  void SetUp() override { open(kUsers); }
};

TEST_F(DocumentMakingTest, MakesADocumentWithLayersFramesAndAThreadedStory) {
  // New layers go in front, so layers[0] is 'Other' at the end. A layer's textFrames holds its
  // direct frames only: top has P and A, while B in the sublayer counts towards the document's 3.
  // The two empty fields are null neighbours, which join writes as nothing. rectangle takes top,
  // left, width and height, so 700, 50, 80, 20 gives the bounds 50, 700, 130, 680 as left, top,
  // right, bottom.
  EXPECT_EQ(run("var d = app.documents.add();\n"
                "var top = d.layers[0]; top.name = 'Words';\n"
                "var sub = top.layers.add(); sub.name = 'Sub';\n"
                "var p = top.textFrames.pointText([10, 20]); p.contents = 'point'; p.name = 'P';\n"
                "var a = top.textFrames.areaText(top.pathItems.rectangle(700, 50, 80, 20));\n"
                "var b = sub.textFrames.areaText(sub.pathItems.rectangle(600, 50, 80, 20));\n"
                "a.contents = 'first '; b.contents = 'second'; a.nextFrame = b;\n"
                "a.name = 'A'; b.name = 'B'; var other = d.layers.add(); other.name = 'Other';\n"
                // Names, not ===: whether reads give one object is the host's reading.
                "[app.documents.length, app.activeDocument.name, d.name, d.layers.length,\n"
                " d.layers[0].name, top.layers.length, d.textFrames.length,\n"
                " d.textFrames[0].name, top.textFrames.length, a.nextFrame.name,\n"
                " b.previousFrame.name, a.previousFrame, b.nextFrame,\n"
                " b.textRange.story.textFrames.length, a.visibleBounds,\n"
                " a.uuid !== '' && a.uuid !== b.uuid && b.uuid !== p.uuid].join('|')"),
            "2|Untitled-1|Untitled-1|2|Other|1|3|B|2|B|A|||2|50,700,130,680|true");
  // Objects made by one script last into the next. Closing the new document makes the user's
  // document active again, with its text unchanged.
  EXPECT_EQ(run("var d = app.activeDocument; d.close(SaveOptions.DONOTSAVECHANGES);\n"
                "app.documents.length + '|' + app.activeDocument.name + '|' + "
                "app.activeDocument.textFrames[0].contents"),
            "1|Mine.ai|untouched");
  // The number in the name keeps counting after a close, so Untitled-1 is not given out twice.
  EXPECT_EQ(run("app.documents.add().name"), "Untitled-2");
}

TEST_F(DocumentMakingTest, MakesGroupsAndMovesFramesIntoThem) {
  // The text is set and the frame moved before the group is locked, since a locked group refuses
  // changes to text inside it. The script catches that refusal itself, so the remaining values can
  // still be returned.
  EXPECT_EQ(
      run("var d = app.documents.add(), layer = d.layers[0];\n"
          "var g = layer.groupItems.add(); g.name = 'G';\n"
          "var f = layer.textFrames.pointText([0, 0]); f.contents = 'inside';\n"
          "f.move(g, ElementPlacement.PLACEATEND); g.locked = true;\n"
          "var refused = ''; try { f.contents = 'x'; } catch (e) { refused = 'refused'; }\n"
          "[layer.groupItems.length, d.groupItems[0].name, f.parent.typename, f.parent.name,\n"
          " refused].join('|')"),
      "1|G|GroupItem|G|refused");
  // Both arguments are wrong: a text frame cannot hold another item, and 1 is not an
  // ElementPlacement.
  EXPECT_EQ(run_error("var f = app.activeDocument.textFrames[0]; f.move(f, 1)"),
            "Error: move takes a group or layer of the same document and an ElementPlacement "
            "(line 1)");
}

TEST_F(DocumentMakingTest, RefusesWhatTheRealHostWouldNotDoQuietly) {
  // The cases share one document, so a refused call must change nothing. The later "length 1"
  // messages depend on it: a document closed or a frame added by an earlier case would alter those
  // counts.
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"app.activeDocument.close()",
       "Error: close takes SaveOptions.DONOTSAVECHANGES here (line 1)"},
      {"app.activeDocument.textFrames.areaText([0, 0])",
       "Error: areaText takes a path item to hold the text (line 1)"},
      {"app.activeDocument.textFrames.pointText(3)",
       "Error: pointText takes an anchor: an array of two numbers (line 1)"},
      {"var f = app.activeDocument.textFrames[0]; f.nextFrame = f",
       "Error: only a frame that is not threaded can be threaded here (line 1)"},
      {"app.activeDocument.textFrames[0].nextFrame = app.activeDocument",
       "Error: nextFrame takes a text frame of the same document (line 1)"},
      {"app.documents[1]", "Error: No such element: documents[1] (length 1) (line 1)"},
      {"app.activeDocument.layers[0].textFrames[1]",
       "Error: No such element: textFrames[1] (length 1) (line 1)"},
      {"app.activeDocument.layers[0].groupItems[0]",
       "Error: No such element: groupItems[0] (length 0) (line 1)"},
      // A method is a member the object has: like redraw, it cannot be written.
      {"app.activeDocument.textFrames.add = 1", "Error: TextFrames.add is read-only (line 1)"},
  };
  // The script is printed on failure to tell which row of the table it was.
  for (const auto& c : cases) EXPECT_EQ(run_error(c.script), c.error) << c.script;
}

}  // namespace
}  // namespace standin_test
