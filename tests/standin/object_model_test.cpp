// The object model scripts see: text ranges, identity of frames and layers,
// selection and stories, layers and views that cannot be read, and the
// failures a script meets where the real host would fail it.
#include <array>
#include <string>
#include <tuple>

#include "json/writer.h"
#include "standin_fixture.h"

namespace standin_test {
namespace {

// textFrames: alpha, plain, continued. The story "offstage" -> "continued"
// starts in a frame the document does not list.
constexpr char kModel[] = R"({
  "name": "Model.ai", "fullName": "/docs/Model.ai", "path": "/docs",
  "layers": [
    {"id": "outer", "name": "Outer",
     "layers": [{"id": "inner", "name": "Inner", "visible": false, "locked": true}]},
    {"id": "secret", "name": "Secret", "unreadableName": true}
  ],
  "frames": [
    {"id": "alpha", "name": "Alpha", "layer": "inner", "contents": "Hello World",
     "visibleBounds": [0, 100, 200, 50]},
    {"id": "plain", "layer": "outer", "contents": "one\rtwo\u0003three"},
    {"id": "offstage", "layer": "secret", "contents": "Start ", "listed": false},
    {"id": "continued", "layer": "secret", "contents": "and end"}
  ],
  "stories": [["offstage", "continued"]],
  "selection": {"frame": "continued", "start": 4, "end": 7}
})";

// Each test starts with kModel open and active. A test that needs other readings or another
// document opens it on top, and its scripts then see that one through app.activeDocument.
class ObjectModelTest : public StandinHostTest {
 protected:
  void SetUp() override { open(kModel); }
  // The model again, where the host reads the object model as `readings` say.
  void open_model(const std::string& readings) {
    // The model's opening brace is cut off and put back in front of a "host" member. This works as
    // long as kModel starts with that brace and has no "host" of its own.
    open("{\"host\": {" + readings + "}, " + std::string(kModel).substr(1));
  }
};

TEST_F(ObjectModelTest, RangeBoundsOutsideTheTextFailAsHostErrors) {
  // A host clamps positions unless told otherwise, so the strict behaviour has to be asked for.
  open_model(R"("positionsClamped": false)");
  const std::string range = "var r = app.activeDocument.textFrames[0].textRange;\n";
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"r.start = -1", "Error: start -1 lies outside the text (0 to 11) (line 2)"},
      {"r.start = 12", "Error: start 12 lies outside the text (0 to 11) (line 2)"},
      {"r.end = 12", "Error: end 12 lies outside the text (0 to 11) (line 2)"},
      {"r.start = 3; r.end = 2", "Error: end 2 lies before start 3 (line 2)"},
      {"r.end = 2; r.start = 3", "Error: start 3 lies after end 2 (line 2)"},
      {"r.start = 1.5", "Error: start takes a whole number (line 2)"},
      {"r.start = '2'", "Error: start takes a whole number (line 2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(run_error(range + c.script), c.error) << c.script;
  // The end of the text is itself a valid position, where a range may be empty.
  EXPECT_EQ(run(range + "r.start = 11; r.end = 11; '[' + r.contents + ']'"), "[]");
}

TEST_F(ObjectModelTest, AThreadedFramesRangesCountFromItsStoryWithinItsOwnText) {
  open_model(R"("positionsClamped": false)");
  // "continued" is the story's second frame; "offstage" before it holds 6.
  const std::string range = "var f = app.activeDocument.textFrames[2]; var r = f.textRange;\n";
  // The frame's seven characters follow the six of "Start ", so its range runs from 6 to 13, and
  // the offset, which counts from 1, is 7.
  EXPECT_EQ(run(range + "[r.start, r.end, r.characterOffset].join()"), "6,13,7");
  // Position 10 in the story is the fourth in the frame, just after "and ". The new text is as
  // long as the old, so the range's bounds stay.
  EXPECT_EQ(run(range + "r.start = 10; r.end = 13; r.contents = 'END';\n"
                        "[r.start, r.end, f.contents].join()"),
            "10,13,and END");
  // Without clamping, the limits are those of the frame and not of the story: 5 would be a
  // position in the story, but it belongs to the frame before.
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"r.start = 5", "Error: start 5 lies outside the text (6 to 13) (line 2)"},
      {"r.end = 14", "Error: end 14 lies outside the text (6 to 13) (line 2)"},
      {"r.end = 7; r.start = 8", "Error: start 8 lies after end 7 (line 2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(run_error(range + c.script), c.error) << c.script;
  // Here start and end count from the frame, yet characterOffset still counts from the story: 6
  // characters before the frame, 4 within it, and 1 because it counts from 1 make 11.
  open(R"({"name": "Per frame.ai", "host": {"rangesCountFromStory": false},
           "frames": [{"id": "a", "contents": "Start "}, {"id": "b", "contents": "and end"}],
           "stories": [["a", "b"]]})");
  EXPECT_EQ(run("var r = app.activeDocument.textFrames[1].textRange;\n"
                "r.start = 4; [r.start, r.end, r.characterOffset, r.contents].join()"),
            "4,7,11,end");
}

// A host that clamps takes any number: truncated toward zero, kept within the
// story, and a frame's range taken outside its frame reaches into the frames
// around it; start and end never cross, the one set moving the other.
TEST_F(ObjectModelTest, AClampingHostTakesAnyNumberWithinTheStory) {
  // "continued" (the story's second frame, "and end") after "Start ".
  const std::string range = "var r = app.activeDocument.textFrames[2].textRange;\n";
  // The story is "Start and end", 13 characters. Start 2 reaches back into the first frame and
  // gives "art and end"; 7.9 and 9.99 are cut to 7 and 9, which is "nd"; NaN counts as 0. With end
  // at 8, setting start to 10 pulls end along to 10, and in the other order end pulls start back
  // to 8.
  const struct {
    const char* script;
    const char* seen;
  } cases[] = {
      {"r.start = 2", "2,13,art and end"},     {"r.end = 100", "6,13,and end"},
      {"r.start = -5; r.end = 3", "0,3,Sta"},  {"r.start = 7.9; r.end = 9.99", "7,9,nd"},
      {"r.start = NaN", "0,13,Start and end"}, {"r.end = 8; r.start = 10", "10,10,"},
      {"r.start = 10; r.end = 8", "8,8,"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(range + c.script + "; [r.start, r.end, r.contents].join()"), c.seen) << c.script;
  }
  // Clamping is only for numbers; a text is refused even when it looks like one.
  EXPECT_EQ(run_error(range + "r.start = '2'"), "Error: start takes a whole number (line 2)");
  // Positions 2 to 8 are "art an", so the story becomes "StXd end". The first frame holds six
  // characters and gets "StXd e", and "nd" is left for the second.
  run(range + "r.start = 2; r.end = 8; r.contents = 'X'");
  // The first frame is not listed in the document, so it can only be read by way of the story.
  EXPECT_EQ(run("var t = app.activeDocument.textFrames; t[2].textRange.story.textFrames[0].contents"
                " + '|' + t[2].contents"),
            "StXd e|nd");
  // Counted from the frame, a position before it is negative.
  open_model(R"("rangesCountFromStory": false)");
  // Two before the frame is position 4 in the story, the "t" of "Start", and so the offset is 5.
  // The end stays at 7, the frame's own length.
  EXPECT_EQ(run(range + "r.start = -2; [r.start, r.end, r.characterOffset, r.contents].join()"),
            "-2,7,5,t and end");
}

// Every range has a length and one-character ranges as its characters, as
// the reference documents them; an older host's ranges have no start or end,
// and what is written to a member they lack is taken and changes nothing.
TEST_F(ObjectModelTest, RangesNarrowByCharactersAndLengthWhereThereIsNoStart) {
  const std::string range = "var f = app.activeDocument.textFrames[0]; var r = f.textRange;\n";
  // Starts as the one character "W"; the new length makes it grow forward to "Wor".
  const std::string word = "var w = r.characters[6]; w.length = 3;\n";
  const std::string seen = "[typeof r.start, r.length, r.characters.length, w.contents].join()";
  // Growing w leaves r alone: its length is still 11.
  EXPECT_EQ(run(range + word + seen), "number,11,11,Wor");
  // The range that has start and end also refuses to be given a member it does not know. The older
  // kind further down accepts the same write.
  EXPECT_EQ(run_error(range + "r.fieldCheck = 1"),
            "Error: TextRange has no property \"fieldCheck\" (line 2)");
  EXPECT_EQ(run_error(range + "r.characters[11]"),
            "Error: No such element: characters[11] (length 11) (line 2)");
  // The limit on length is seen with clamping off: from index 6 only the five characters of
  // "World" are left.
  open_model(R"("positionsClamped": false)");
  EXPECT_EQ(run_error(range + "r.characters[6].length = 6"),
            "Error: length 6 runs past the end of the text (5 left) (line 2)");
  EXPECT_EQ(run_error(range + "r.length = -1"),
            "Error: length takes a whole number of at least 0 (line 2)");
  // "Alpha" stands on a hidden, locked layer.
  open_model(R"("rangeStartEnd": false, "ancestorsRefuseChanges": false)");
  // The writes to start and end leave no trace: the range still covers the whole text, and reading
  // them back gives undefined. Only length and characters can narrow it.
  EXPECT_EQ(run(range + "r.start = 2; r.end = 4; r.fieldCheck = 1;\n" + word + seen +
                " + '|' + r.contents + '|' + r.start + r.fieldCheck"),
            "undefined,11,11,Wor|Hello World|undefinedundefined");
  // Length 0 turns the space at index 5 into an insertion point before it, so ", dear" goes in and
  // the space stays.
  EXPECT_EQ(run(range + "var i = r.characters[5]; i.length = 0; i.contents = ', dear';\n" +
                "f.contents + '|' + r.characters[0].characterOffset"),
            "Hello, dear World|1");
}

// Each character has a style. New text takes the style of the first
// character it replaces, or of the one before an insertion (at the story's
// start, of the one after it); the snapshot shows the runs not in the
// default style.
TEST_F(ObjectModelTest, NewTextTakesTheStyleOfWhatItReplaces) {
  const std::string word = R"({"name": "Styled.ai", "frames": [{"contents": "\u0111\u01b0\u01a1c",
                               "styles": [{"style": "Bold", "start": 0, "end": 1}]}]})";
  const std::string range = "var r = app.activeDocument.textFrames[0].textRange;\n";
  // Inserting at 1 follows the Bold character and extends it to 3. Inserting at 0 has nothing
  // before it and takes Bold from the character after. Inserting at 2 follows a plain character,
  // so Bold stays 0 to 1. Replacing the whole text takes the first character's style for all of
  // it.
  const struct {
    const char* edit;
    const char* styles;
  } cases[] = {
      {"r.contents = 'duoc'", R"([{"style": "Bold", "start": 0, "end": 4}])"},
      {"r.start = 2; r.end = 3; r.contents = 'o'", R"([{"style": "Bold", "start": 0, "end": 1}])"},
      {"r.start = 1; r.end = 1; r.contents = 'xy'", R"([{"style": "Bold", "start": 0, "end": 3}])"},
      {"r.start = 0; r.end = 0; r.contents = 'xy'", R"([{"style": "Bold", "start": 0, "end": 3}])"},
      {"r.start = 2; r.end = 2; r.contents = 'xy'", R"([{"style": "Bold", "start": 0, "end": 1}])"},
  };
  for (const auto& c : cases) {
    // Opened again for each case, since the edit before changed both the text and its styles.
    open(word);
    run(range + c.edit);
    EXPECT_EQ(json::write(*active_state().find("frames")->as_array()[0].find("styles")), c.styles)
        << c.edit;
  }
  open(word);
  // The collection was fetched before Red was added, yet it counts three: the default style, Bold
  // from the file, and Red. The styles of the text come in reading order, and the two plain
  // characters in the middle give a single entry.
  EXPECT_EQ(run("var d = app.activeDocument; var s = d.characterStyles;\n"
                "var red = s.add('Red'); red.applyTo(d.textFrames[0].textRange.characters[3]);\n"
                "var seen = d.textFrames[0].textRange.characterStyles; var names = [];\n"
                "for (var i = 0; i < seen.length; i++) names.push(seen[i].name);\n"
                "[s.length, s[0].name, s.getByName('Bold').typename, names.join('+')].join()"),
            "3,[Normal Character Style],CharacterStyle,Bold+[Normal Character Style]+Red");
  EXPECT_EQ(run_error("app.activeDocument.characterStyles.add('Bold')"),
            "Error: a character style of that name exists already (line 1)");
}

// app.undo() puts back one text change at a time, the latest first, styles
// included; with none left it does nothing.
TEST_F(ObjectModelTest, UndoPutsBackOneTextChangeAtATime) {
  const std::string frame = "var f = app.activeDocument.textFrames[1]; var r = f.textRange;\n";
  // Three changes that can be undone: two of the text and one of its style. Adding the style to
  // the document is not one of them.
  run(frame +
      "r.end = 3; r.contents = 'ONE'; f.contents = 'x';\n"
      "app.activeDocument.characterStyles.add('Bold').applyTo(f.textRange)");
  // Run as a script of its own, so the changes to undo outlast the script that made them. The
  // first undo takes off Bold, the second brings back "ONE", the third "one", and the fourth finds
  // nothing left. In the C++ literals \x03 ends before the t because t is not a hexadecimal digit.
  EXPECT_EQ(run(frame + "var seen = [];\n"
                        "for (var i = 0; i < 4; i++) { app.undo(); seen.push(f.contents + ':' +\n"
                        "  f.textRange.characterStyles[0].name); }\n"
                        "seen.join('|')"),
            "x:[Normal Character Style]|ONE\rtwo\x03three:[Normal Character Style]|"
            "one\rtwo\x03three:[Normal Character Style]|one\rtwo\x03three:[Normal Character "
            "Style]");
}

// Nothing inside a hidden or locked layer or group has its flags, its text
// or its selection changed: they open from the outermost in. Where the
// readings say otherwise, only the text and selection inside a hidden or
// locked group are refused.
TEST_F(ObjectModelTest, HiddenOrLockedAncestorsKeepWhatIsInsideThemAsItIs) {
  // Has no opening brace of its own, so that each use can put a name, and a "host" member if
  // wanted, in front. It is shut three times over: a locked layer, a hidden layer within it and a
  // locked group within that.
  const std::string document = R"("layers": [{"id": "outer", "locked": true,
                     "layers": [{"id": "inner", "visible": false}]}],
           "groups": [{"id": "g", "layer": "inner", "locked": true}],
           "frames": [{"group": "g", "contents": "abc"}]})";
  const std::string frame = "var f = app.activeDocument.textFrames[0];\n";
  const std::string layer = "Error: Target layer cannot be modified (line 2)";
  const std::string group = "Error: The item is inside a hidden or locked group (line 2)";
  const std::string text = "Error: The text frame is inside a hidden or locked group (line 2)";
  // The second text is what is expected when ancestorsRefuseChanges is false; left empty, the case
  // is passed over. A layer's or group's own flags are refused on account of the layers above it,
  // the frame's on account of its group.
  const struct {
    const char* script;
    std::string refused;
    std::string refused_without_the_reading;
  } cases[] = {
      {"f.layer.visible = true", layer, ""},
      {"f.parent.locked = false", layer, ""},
      {"f.locked = true", group, ""},
      {"f.contents = 'x'", text, text},
      {"f.textRange.select(false)", text, text},
  };
  for (const char* refuses : {"true", "false"}) {
    // One document serves all the cases of a reading, because a refused change leaves it as it
    // was.
    open(std::string(R"({"name": "Shut.ai", "host": {"ancestorsRefuseChanges": )") + refuses +
         "}, " + document);
    for (const auto& c : cases) {
      // Made into a std::string so that the characters are compared and not the pointers.
      const std::string& refused =
          refuses == std::string("true") ? c.refused : c.refused_without_the_reading;
      if (refused.empty()) continue;
      EXPECT_EQ(run_error(frame + c.script), refused) << refuses << ": " << c.script;
    }
  }
  // With no "host" given, the model behaves as when the reading is true.
  open(std::string(R"({"name": "Shut.ai", )") + document);
  // The order matters: each step opens what encloses the next, first the outer layer, then the
  // inner one, then the group.
  run(frame + "f.layer.parent.locked = false; f.layer.visible = true; f.parent.locked = false;");
  EXPECT_EQ(run(frame + "f.textRange.select(false); f.contents = 'xyz'; f.contents"), "xyz");
  open(std::string(R"({"name": "Shut.ai", )") + document);
  // Only the outer layer is unlocked this time, so the group still lies in a hidden layer and its
  // flag cannot be changed.
  run(frame + "f.layer.parent.locked = false;");
  EXPECT_EQ(run_error(frame + "f.parent.locked = false"), layer) << "on the hidden sublayer";
}

// Each frame of a threaded story but the last holds its capacity (by default
// its text's length as the file gives it), the last the rest: an edit that
// lengthens or shortens one frame moves the text after it through the later
// frames. Where the host does not re-flow, text stays where it was put.
TEST_F(ObjectModelTest, ThreadedTextReflowsThroughItsFrames) {
  // Each run is a script of its own, so these helper lines go in front of every one.
  const std::string frames =
      "var t = app.activeDocument.textFrames;\n"
      "function texts() { return [t[0].contents, t[1].contents, t[2].contents].join('|'); }\n";
  // Applied one after the other to the same document, so each result builds on the one before. The
  // first inserts at the very start, because end 0 leaves an empty range there.
  const std::string edits[] = {"var r = t[0].textRange; r.end = 0; r.contents = 'XY'; texts()",
                               "t[1].contents = ''; texts()",
                               "t[0].contents = 'one two three four'; texts()"};
  // With re-flow the frames hold 4, 6 and the rest. "XY" in front makes "XYabcdefghij", which
  // splits into "XYab", "cdefgh" and "ij". Emptying the second frame leaves "XYabij", so "ij"
  // moves up into it. The last edit gives "one two three fourij", cut after 4 and then after 10
  // characters.
  for (const auto& [reflows, loaded, after] :
       {std::tuple{"true", "abcd|efghij|",
                   std::array{"XYab|cdefgh|ij", "XYab|ij|", "one |two th|ree fourij"}},
        std::tuple{"false", "abcd|efgh|ij",
                   std::array{"XYabcd|efgh|ij", "XYabcd||ij", "one two three four||ij"}}}) {
    open(std::string(R"({"name": "Flow.ai", "host": {"textReflows": )") + reflows + R"(},
           "frames": [{"id": "a", "contents": "abcd"}, {"id": "b", "contents": "efgh",
                       "capacity": 6}, {"id": "c", "contents": "ij"}],
           "stories": [["a", "b", "c"]]})");
    // Re-flow happens on loading too: the second frame has room for 6 and draws "ij" out of the
    // third.
    EXPECT_EQ(run(frames + "texts()"), loaded) << reflows;
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(run(frames + edits[i]), after[i]) << reflows << ": " << edits[i];
    }
  }
}

// A frame's parent is its innermost group, a group's its enclosing group or
// its layer. No text inside a hidden or locked group is selected or changed.
TEST_F(ObjectModelTest, GroupsEncloseFramesAndGuardTheirText) {
  open(R"({"name": "Groups.ai", "layers": [{"id": "art", "name": "Art"}],
           "groups": [{"id": "outer", "name": "Outer", "layer": "art"},
                      {"id": "inner", "group": "outer", "clipped": true}],
           "frames": [{"group": "inner", "contents": "abc"}]})");
  const std::string frame = "var f = app.activeDocument.textFrames[0];\n";
  // Walks up from the frame to the document. The inner group has no name and is clipped, the outer
  // one is not, and a layer has no clipped at all. The inner group names no layer itself, but
  // still reports the one its outer group is on.
  EXPECT_EQ(run(frame + "var names = [];\n"
                        "for (var p = f.parent; p.typename !== 'Document'; p = p.parent)\n"
                        "  names.push(p.typename + ':' + p.name + ':' + p.clipped);\n"
                        "names.join() + '|' + f.layer.name + '|' + f.parent.layer.name"),
            "GroupItem::true,GroupItem:Outer:false,Layer:Art:undefined|Art|Art");
  const char* const edits[] = {"f.contents = 'x'", "f.textRange.contents = 'x'",
                               "f.textRange.select(false)"};
  for (const char* flag : {"hidden", "locked"}) {
    // The flag is set on the outer group, two levels above the frame, to show that the guard looks
    // past the innermost group.
    run(frame + "f.parent.parent." + flag + " = true");
    for (const char* edit : edits) {
      EXPECT_EQ(run_error(frame + edit),
                "Error: The text frame is inside a hidden or locked group (line 2)")
          << flag << ": " << edit;
    }
    // Taken back so that the other flag is tested by itself, and so that the edits after the loop
    // are allowed.
    run(frame + "f.parent.parent." + flag + " = false");
  }
  EXPECT_EQ(run(frame + "f.textRange.select(false); f.contents = 'xyz'; f.contents"), "xyz");
}

// Positions 4 to 7 are "two". The new text has five characters, so the range's end moves to 9 and
// it covers exactly what was put in. The backslash is doubled so that the script, not C++, turns
// \r into a line break.
TEST_F(ObjectModelTest, AssigningContentsReplacesExactlyTheRange) {
  EXPECT_EQ(run("var f = app.activeDocument.textFrames[1]; var r = f.textRange;\n"
                "r.start = 4; r.end = 7; r.contents = 'TWO\\r2';\n"
                "r.contents + '|' + r.start + '|' + r.end + '|' + f.contents"),
            "TWO\r2|4|9|one\rTWO\r2\x03three");
  EXPECT_EQ(*active_state().find("frames")->as_array()[1].find("contents"),
            json::Value("one\rTWO\r2\x03three"));
}

// Narrowing one range leaves the next one read from the same frame at its full length, so a script
// has to hold on to the range it narrowed.
TEST_F(ObjectModelTest, EachTextRangeReadIsFreshOverTheWholeText) {
  EXPECT_EQ(run("var f = app.activeDocument.textFrames[0];\n"
                "var a = f.textRange; a.start = 6; var b = f.textRange;\n"
                "[a === b, b.start, b.end, b.contents, a.contents, a.typename].join()"),
            "false,0,11,Hello World,World,TextRange");
}

// Neither === nor == can tell that two reads gave the same frame, layer or document; only app
// equals itself. Scripts have to compare uuid, which also matches for a frame reached through the
// selection's story.
TEST_F(ObjectModelTest, EachReadHandsOutANewWrapperAndFramesKeepTheirUuid) {
  EXPECT_EQ(run("var d = app.activeDocument; var f = d.textFrames[0];\n"
                "[f === d.textFrames[0], f == d.textFrames[0], f.layer === f.layer,\n"
                " d === app.activeDocument, app === app, f.uuid === d.textFrames[0].uuid,\n"
                " f.uuid !== d.textFrames[1].uuid, typeof f.uuid,\n"
                " d.selection.story.textFrames[1].uuid === d.textFrames[2].uuid].join()"),
            "false,false,false,false,true,true,true,string,true");
  // The other kind of host: no uuid, but one wrapper for each object, so there === is what
  // identifies a frame.
  open(R"({"name": "Old.ai", "host": {"uuid": false, "sameWrapper": true},
           "frames": [{"contents": "a"}, {"contents": "b"}]})");
  // The last comparison uses an object as the index. Its toString gives '0', and the lookup must
  // lead to the same wrapper as the number does.
  EXPECT_EQ(run("var d = app.activeDocument; var f = d.textFrames[0];\n"
                "[typeof f.uuid, f === d.textFrames[0], f !== d.textFrames[1],\n"
                " f.layer === d.textFrames[1].layer, f.layer.parent === d,\n"
                " d.textFrames[{toString: function () { return '0'; }}] === f].join()"),
            "undefined,true,true,true,true,true");
}

// A sublayer's parent is the layer around it and the outermost layer's is the document, so a loop
// on typename comes to an end.
TEST_F(ObjectModelTest, LayerParentsLeadToTheDocument) {
  EXPECT_EQ(run("var l = app.activeDocument.textFrames[0].layer; var names = [];\n"
                "for (; l.typename === 'Layer'; l = l.parent) names.push(l.name);\n"
                "names.join('>') + '|' + l.typename"),
            "Inner>Outer|Document");
}

// Only the name fails. The script can catch the error, and other members of the same layer, such
// as visible, can still be read.
TEST_F(ObjectModelTest, ReadingAnUnreadableLayerNameThrows) {
  EXPECT_EQ(run_error("var l = app.activeDocument.textFrames[2].layer;\nl.name"),
            "Error: The layer's name cannot be read (line 2)");
  EXPECT_EQ(run("var l = app.activeDocument.textFrames[2].layer; var n;\n"
                "try { n = l.name; } catch (e) { n = 'caught'; } n + ',' + l.visible"),
            "caught,true");
}

// The selection is "end" in the story's second frame: 6 characters before that frame, 4 within it,
// and 1 for counting from 1 give 11. The story's first frame can be read, but a search of the
// document's frames does not find it, so found stays at -1.
TEST_F(ObjectModelTest, SelectionInAStoryWhoseFirstFrameIsNotListed) {
  EXPECT_EQ(
      run("var d = app.activeDocument; var s = d.selection;\n"
          "var first = s.story.textFrames[0]; var found = -1;\n"
          "for (var i = 0; i < d.textFrames.length; i++) if (d.textFrames[i].uuid === first.uuid) "
          "found = i;\n"
          "[s.typename, s.contents, s.characterOffset, s.story.textFrames.length,\n"
          " first.contents, found].join('|')"),
      "TextRange|end|11|2|Start |-1");
}

TEST_F(ObjectModelTest, SelectMakesTheRangeTheSelection) {
  // Start and end count from the story, so 7 to 9 is "nd" within "and end".
  EXPECT_EQ(run("var r = app.activeDocument.textFrames[2].textRange;\n"
                "r.start = 7; r.end = 9; r.select(false);\n"
                "var s = app.activeDocument.selection; s.contents + '|' + s.characterOffset"),
            "nd|8");
  // The snapshot counts from the frame instead, 1 to 3, and numbers the frame among all those in
  // the file. With the unlisted one included it is 3, though scripts reach it as textFrames[2].
  EXPECT_EQ(json::write(*active_state().find("selection")),
            R"({"frame": 3, "start": 1, "end": 3, "text": "nd"})");
  // An empty range is still a selection, a TextRange without text but with a place.
  EXPECT_EQ(run("var r = app.activeDocument.textFrames[1].textRange;\n"
                "r.start = 5; r.end = 5; r.select(false); var s = app.activeDocument.selection;\n"
                "s.typename + '[' + s.contents + ']' + s.characterOffset"),
            "TextRange[]6");
}

// Something other than text shows its own typename. With nothing selected, the selection is an
// empty list and not null, so a script can ask for its length.
TEST_F(ObjectModelTest, SelectionThatIsNotTextOrNothing) {
  open(R"({"name": "shapes", "selection": {"typename": "PathItem"}})");
  EXPECT_EQ(run("app.activeDocument.selection.typename"), "PathItem");
  open(R"({"name": "empty"})");
  EXPECT_EQ(run("var s = app.activeDocument.selection; s.length + ',' + s.typename"),
            "0,undefined");
}

// Null is the one value that can be assigned here; afterwards scripts see an empty list, while the
// snapshot shows null.
TEST_F(ObjectModelTest, AssigningNullClearsTheSelection) {
  EXPECT_EQ(run("var d = app.activeDocument; d.selection = null; d.selection.length"), "0");
  EXPECT_TRUE(active_state().find("selection")->is_null());
  EXPECT_EQ(run_error("var d = app.activeDocument;\nd.selection = d.textFrames[0]"),
            "Error: selection can only be cleared here: assign null (line 2)");
}

TEST_F(ObjectModelTest, ViewCentreIsWritable) {
  EXPECT_EQ(run("var v = app.activeDocument.views[0]; v.centerPoint = [10.5, 20];\n"
                "v.centerPoint.join() + ',' + v.typename + ',' + app.activeDocument.views.length"),
            "10.5,20,View,1");
  EXPECT_EQ(json::write(*active_state().find("view")), R"({"centerPoint": [10.5, 20.0]})");
}

// The view is still counted; it is taking it out of the list that fails.
TEST_F(ObjectModelTest, UnreadableViewThrows) {
  open(R"({"name": "no view", "view": {"unreadable": true}})");
  EXPECT_EQ(run_error("app.activeDocument.views[0]"), "Error: The view cannot be read (line 1)");
  EXPECT_EQ(run("app.activeDocument.views.length"), "1");
}

// Writing to an unknown member is an error, although reading one just gives undefined. The index 3
// is refused because the unlisted frame is not counted. An error thrown while an index is turned
// into text reaches the script with its own message.
TEST_F(ObjectModelTest, WhatTheHostRefusesFailsTheScript) {
  const std::string prefix = "var d = app.activeDocument; var f = d.textFrames[0];\n";
  // The first frame lies on a hidden, locked layer, so "hidden takes true or false" and "contents
  // takes a text" also show that the type of a value is checked before the layers are.
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"f.layer = 'x'", "Error: TextFrame.layer is read-only (line 2)"},
      {"f.foo = 1", "Error: TextFrame has no property \"foo\" (line 2)"},
      {"d.textFrames[0] = f", "Error: TextFrames[0] is read-only (line 2)"},
      {"f.hidden = 1", "Error: hidden takes true or false (line 2)"},
      {"f.contents = 5", "Error: contents takes a text (line 2)"},
      {"d.views[0].centerPoint = [1]", "Error: centerPoint takes an array of two numbers (line 2)"},
      {"d.textFrames[3]", "Error: No such element: textFrames[3] (length 3) (line 2)"},
      {"f.textRange.select.call(f)",
       "Error: this method belongs to another kind of object (line 2)"},
      {"d.textFrames[{toString: function () { throw new Error('no key'); }}]",
       "Error: no key (line 2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(run_error(prefix + c.script), c.error) << c.script;
}

TEST_F(ObjectModelTest, FrameMembers) {
  EXPECT_EQ(run("var d = app.activeDocument; var f = d.textFrames[0];\n"
                "[f.typename, f.name, d.textFrames[1].name === '', f.hidden, f.locked,\n"
                " f.visibleBounds.join(' '), typeof f.foo, 'name' in f, d.textFrames.length,\n"
                " d.textFrames.typename].join()"),
            "TextFrame,Alpha,true,false,false,0 100 200 50,undefined,true,3,TextFrames");
  // The layer has to be opened first, or the frame's flags could not be changed. The frame's own
  // hidden flag does not stand in the way of then locking it.
  run("var f = app.activeDocument.textFrames[0]; f.layer.visible = true; f.layer.locked = false;\n"
      "f.hidden = true; f.locked = true; 0");
  const json::Value state = active_state();
  EXPECT_EQ(json::write(state.find("frames")->as_array()[0]),
            R"({"id": "alpha", "name": "Alpha", "contents": "Hello World", "styles": [], )"
            R"("hidden": true, )"
            R"("locked": true})");
  // The layer's flags were changed through the frame's layer, and the change must be seen in the
  // document's own tree, where it is the first sublayer of the first layer.
  EXPECT_EQ(json::write(state.find("layers")->as_array()[0].find("layers")->as_array()[0]),
            R"({"id": "inner", "name": "Inner", "visible": true, "locked": false, "layers": []})");
}

// A path is a File whose text form is the folder, a text where the readings
// say so, or null or absent as the file has it.
TEST_F(ObjectModelTest, DocumentPathIsAFileTextNullOrAbsent) {
  // == and === are both asked because a File equals the text only after conversion, while a plain
  // text equals it both ways.
  const std::string script =
      "var p = app.activeDocument.path;\n"
      "[typeof p, p === null, String(p), p == '/docs', p === '/docs'].join()";
  EXPECT_EQ(run(script), "object,false,/docs,true,false");
  // The folder can also be read as fsName. A File has no typename, so that part reads undefined.
  EXPECT_EQ(run("var p = app.activeDocument.path; p.fsName + p.typename"), "/docsundefined");
  open_model(R"("pathIsFile": false)");
  EXPECT_EQ(run(script), "string,false,/docs,true,true");
  // An empty path still gives a File, not null; only its text form is empty.
  open(R"({"name": "unsaved", "path": ""})");
  EXPECT_EQ(run(script), "object,false,,false,false");
  open(R"({"name": "null path", "path": null})");
  EXPECT_EQ(run(script), "object,true,null,false,false");
  // With no path in the file the property is undefined, which sets it apart from the null above.
  open(R"({"name": "no path"})");
  EXPECT_EQ(run(script), "undefined,false,undefined,false,false");
}

// Activations are counted for each document, redraws once for the whole application.
TEST_F(ObjectModelTest, ActivateAndRedrawAreCounted) {
  run("app.activeDocument.activate(); app.activeDocument.activate(); app.redraw(); 0");
  const json::Value reply = control(R"({"command": "snapshot"})");
  EXPECT_EQ(reply.find("snapshot")->find("redraws")->as_integer().digits, "1");
  EXPECT_EQ(active_state().find("activations")->as_integer().digits, "2");
}

using NoDocumentTest = StandinHostTest;

TEST_F(NoDocumentTest, ActiveDocumentFails) {
  EXPECT_EQ(run_error("app.redraw();\napp.activeDocument"),
            "Error: There is no document open (line 2)");
}

}  // namespace
}  // namespace standin_test
