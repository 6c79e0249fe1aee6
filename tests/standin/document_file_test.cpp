// Document files: the samples load, and a file that is not a document is
// refused with a message naming what is wrong and where.
#include "document_file.h"

#include <string>
#include <tuple>

#include "json/reader.h"
#include "standin_fixture.h"

namespace standin_test {
namespace {

using DocumentFileTest = StandinHostTest;

// The host from the fixture is replaced by one that starts with three files. The last file given
// is the active document, and the other two stay open behind it.
TEST_F(DocumentFileTest, SamplesLoadAndTheLastOpenedIsActive) {
  host = standin::Host::create(
      {sample("vietnamese.json"), sample("hidden_and_nested.json"), sample("english.json")});
  EXPECT_EQ(run("app.activeDocument.name + ':' + app.activeDocument.textFrames.length"),
            "Poster.ai:3");
  const json::Value state = control(R"({"command": "snapshot"})");
  EXPECT_EQ(state.find("snapshot")->find("documents")->as_array().size(), 3u);
}

TEST_F(DocumentFileTest, ThreadedStoriesCountOffsetsThroughTheirFrames) {
  host = standin::Host::create({sample("hidden_and_nested.json")});
  // The positions are set relative to b, the start that the range reports. An offset counts from
  // 1, so 43 means that 42 characters of the story come before the selection; four of those are in
  // this frame, which leaves 38 in the frames before it.
  EXPECT_EQ(
      run("var d = app.activeDocument; var r = d.textFrames[5].textRange;\n"
          "var b = r.start; r.start = b + 4; r.end = b + 7; r.select(false); var s = d.selection;\n"
          "[s.contents, s.characterOffset, s.story.textFrames[0].uuid === "
          "d.textFrames[4].uuid].join()"),
      "its,43,true");
  // A replacement across frames leaves the new text where the range begins;
  // where the host re-flows text, the first frame then holds what it did.
  for (const auto& [reflows, first, second] :
       {std::tuple{"false", "aXYZ", "d"}, std::tuple{"true", "aX", "YZd"}}) {
    // The frames hold "ab" and "cd", and the selection from 1 to 3 covers "bc", past the end of
    // its own frame. Replacing it makes the story "aXYZd". Without re-flow the first frame keeps
    // "aXYZ"; with it that frame holds two characters again, "aX", and "YZd" moves on.
    open(std::string(R"({"name": "t", "host": {"textReflows": )") + reflows + R"(},
           "frames": [{"id": "a", "contents": "ab"}, {"id": "b", "contents": "cd"}],
           "stories": [["a", "b"]], "selection": {"frame": "a", "start": 1, "end": 3}})");
    // The range starts at 1, so its offset is 2.
    EXPECT_EQ(run("var s = app.activeDocument.selection; s.contents + s.characterOffset"), "bc2");
    run("app.activeDocument.selection.contents = 'XYZ'; 0");
    // The state must outlive the reference to its frames taken from it.
    const json::Value state = active_state();
    const json::Array& frames = state.find("frames")->as_array();
    EXPECT_EQ(frames[0].find("contents")->as_string(), first) << reflows;
    EXPECT_EQ(frames[1].find("contents")->as_string(), second) << reflows;
  }
}

// Frames, layers, groups and stories are numbered from 1 in the messages, so a fault in the second
// entry reads "frame 2". References go by id: a group may only name one that stands before it, a
// story's frame may be threaded once, and a layer's name will do only where a single layer has it.
TEST_F(DocumentFileTest, WhatIsNotADocumentIsRefused) {
  const struct {
    const char* document;
    const char* error;
  } cases[] = {
      {R"([])", "document: must be an object"},
      {R"({})", "document: \"name\" is missing"},
      {R"({"name": "a", "colour": 1})", "document: unknown member \"colour\""},
      {R"({"name": "a", "path": 3})", "document: \"path\" must be a text"},
      {R"({"name": "a", "frames": [{}, {"hiden": true}]})", "frame 2: unknown member \"hiden\""},
      {R"({"name": "a", "frames": [{"hidden": "yes"}]})",
       "frame 1: \"hidden\" must be true or false"},
      {R"({"name": "a", "frames": [{"visibleBounds": [1, 2, 3]}]})",
       "frame 1: \"visibleBounds\" must be an array of 4 numbers"},
      {R"({"name": "a", "frames": [{"layer": "x"}]})",
       "frame 1: no layer has the id or name \"x\""},
      {R"({"name": "a", "layers": [{"name": "L"}, {"name": "L"}], "frames": [{"layer": "L"}]})",
       "frame 1: several layers are named \"L\"; give the one meant an id"},
      {R"({"name": "a", "layers": [{"id": "x"}, {"id": "x"}]})",
       "layer 2: another layer has the id \"x\""},
      {R"({"name": "a", "groups": [{"name": "g"}]})", "group 1: needs \"id\""},
      {R"({"name": "a", "groups": [{"id": "g"}, {"id": "g"}]})",
       "group 2: another group has the id \"g\""},
      {R"({"name": "a", "groups": [{"id": "g", "group": "h"}, {"id": "h"}]})",
       "group 1: \"group\" names no group before it by its id"},
      {R"({"name": "a", "layers": [{"id": "l"}], "groups": [{"id": "g"}],
           "frames": [{"layer": "l", "group": "g"}]})",
       "frame 1: give \"layer\" or \"group\", not both"},
      {R"({"name": "a", "host": {"uuid": 1}})", "host: \"uuid\" must be true or false"},
      {R"({"name": "a", "host": {"ranges": true}})", "host: unknown member \"ranges\""},
      {R"({"name": "a", "frames": [{"id": "f"}, {"id": "f"}]})",
       "frame 2: another frame has the id \"f\""},
      {R"({"name": "a", "frames": [{"id": "f"}], "stories": [["f", "g"]]})",
       "story 1: names no frame by its id"},
      {R"({"name": "a", "frames": [{"id": "f"}], "stories": [["f"], ["f"]]})",
       "story 2: threads a frame twice"},
      {R"({"name": "a", "frames": [{"id": "f", "contents": "abc"}],
           "selection": {"frame": "f", "start": 2, "end": 4}})",
       "selection: needs 0 <= start <= end <= 3"},
      {R"({"name": "a", "selection": {"frame": "f", "start": 0, "end": 0}})",
       "selection \"frame\": names no frame by its id"},
      {R"({"name": "a", "view": {"centerPoint": [0, "x"]}})",
       "view: \"centerPoint\" must hold numbers"},
  };
  for (const auto& c : cases) {
    try {
      // Called directly, without a host or a file, so each message starts at the part of the
      // document that is wrong.
      standin::document_from_json(json::parse(c.document));
      // Reached only when nothing was thrown, so a document that is wrongly accepted fails the
      // test by name and the loop goes on.
      ADD_FAILURE() << "accepted " << c.document;
    } catch (const standin::HostError& e) {
      // Both sides are character pointers; EXPECT_EQ would compare the addresses and not the
      // texts.
      EXPECT_STREQ(e.what(), c.error) << c.document;
    }
  }
}

// Nesting has a limit, and going past it is answered with an error reply like other faults in a
// document.
TEST_F(DocumentFileTest, LayersNestNoDeeperThanAHundred) {
  std::string layers = R"({"name": "deep"})";
  // Built from the inside out: 101 wrappers around the innermost layer make 102 levels. The loader
  // counts from the outermost one and stops at the first that is too deep, the 101st.
  for (int level = 0; level < 101; ++level) layers = R"({"layers": [)" + layers + "]}";
  const json::Value reply =
      control(R"({"command": "open", "document": {"name": "d", "layers": [)" + layers + "]}}");
  EXPECT_EQ(reply.find("error")->as_string(), "layer 101: layers nest deeper than 100");
}

TEST_F(DocumentFileTest, FileThatIsNotJsonNamesItself) {
  try {
    // A file that exists and can be read but is not JSON, so the failure comes from parsing and
    // not from opening it.
    standin::Host::create({sample("../CMakeLists.txt")});
    ADD_FAILURE() << "accepted a CMake file";
  } catch (const standin::HostError& e) {
    // Searched for instead of compared, since the path before these words and the parser's message
    // after them are not fixed.
    EXPECT_NE(std::string(e.what()).find("CMakeLists.txt: not JSON: "), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace standin_test
