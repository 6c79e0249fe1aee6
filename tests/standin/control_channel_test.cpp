// The control channel: documents opened, closed and activated, the snapshot,
// quit, malformed commands, and the faults and busy spells tests arm.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "json/writer.h"
#include "standin_fixture.h"

namespace standin_test {
namespace {

using ControlChannelTest = StandinHostTest;

// Gives "true" or "false" as text. The reply must hold "ok", since the pointer find returns is
// followed without a check.
std::string ok(const json::Value& reply) { return json::write(*reply.find("ok")); }

// Takes the whole reply to a snapshot command, not the part under "snapshot", and keeps the order
// the documents are listed in.
std::vector<std::string> document_names(const json::Value& snapshot_reply) {
  std::vector<std::string> names;
  for (const json::Value& document :
       snapshot_reply.find("snapshot")->find("documents")->as_array()) {
    names.push_back(document.find("name")->as_string());
  }
  return names;
}

// Documents get ids from 1 on, and the one opened last becomes active. A command may name a
// document by its id or by its name; close without either takes the active one.
TEST_F(ControlChannelTest, OpenActivateAndCloseDocuments) {
  // The name in the reply is the one written inside the document, not that of the file.
  EXPECT_EQ(host->control(R"({"command": "open", "file": ")" + sample("english.json") + "\"}"),
            R"({"ok": true, "document": 1, "name": "Poster.ai"})");
  EXPECT_EQ(host->control(R"({"command": "open", "document": {"name": "Second.ai"}})"),
            R"({"ok": true, "document": 2, "name": "Second.ai"})");
  EXPECT_EQ(run("app.activeDocument.name"), "Second.ai");

  EXPECT_EQ(host->control(R"({"command": "activate", "document": "Poster.ai"})"),
            R"({"ok": true})");
  EXPECT_EQ(run("app.activeDocument.name"), "Poster.ai");
  // Kept in a variable because find hands out pointers into it.
  const json::Value state = control(R"({"command": "snapshot"})");
  EXPECT_EQ(document_names(state), (std::vector<std::string>{"Poster.ai", "Second.ai"}));
  EXPECT_EQ(state.find("snapshot")->find("active")->as_integer().digits, "1");

  // Makes the second document active again, so that the plain close after it must remove that one
  // and leave the first to become active.
  EXPECT_EQ(host->control(R"({"command": "activate", "document": 2})"), R"({"ok": true})");
  EXPECT_EQ(host->control(R"({"command": "close"})"), R"({"ok": true})");
  EXPECT_EQ(run("app.activeDocument.name"), "Poster.ai");
  EXPECT_EQ(host->control(R"({"command": "close", "document": 1})"), R"({"ok": true})");
  EXPECT_EQ(run_error("app.activeDocument"), "Error: There is no document open (line 1)");
  // The total is made up of the scripts run above: three reads of app.activeDocument.name at two
  // accesses each, and the failed app.activeDocument with one, which gives 7. The control commands
  // in between add nothing.
  EXPECT_EQ(
      json::write(*control(R"({"command": "snapshot"})").find("snapshot")),
      R"({"active": null, "redraws": 0, "scriptMode": null, "accesses": {"last": 1, "total": 7}, )"
      R"("documents": []})");
}

// Each command is answered with "ok": false and an error text; none of them ends in an exception
// or stops the host.
TEST_F(ControlChannelTest, MalformedCommandsGetErrorReplies) {
  // Seconds may run from 0 to 86400, so 86401, -0.5 and NaN are refused, as is the text "2". The
  // greatest number of calls tried is 2 to the power 64, one more than an unsigned 64-bit integer
  // can hold; it must be refused, not wrapped to 0.
  const struct {
    std::string command;
    std::string error;
  } cases[] = {
      {"", "the command is not JSON: "},
      {"{\"command\": \"snapshot\"", "the command is not JSON: "},
      {"\xFF", "the command is not JSON: "},
      {"[]", "a command is an object with \"command\""},
      {R"({"command": 5})", "a command is an object with \"command\""},
      {R"({"command": "dance"})", "unknown command \"dance\""},
      {R"({"command": "snapshot", "verbose": true})", "unknown member \"verbose\""},
      {R"({"command": "open"})", "open takes either \"file\" or \"document\""},
      {R"({"command": "open", "file": "/nonexistent/x.json"})",
       "cannot open the document file /nonexistent/x.json"},
      {R"({"command": "open", "document": {"name": 1}})", "document: \"name\" must be a text"},
      {R"({"command": "close"})", "no document is open"},
      {R"({"command": "close", "document": 7})", "no open document has the id 7"},
      {R"({"command": "activate", "document": "Nowhere.ai"})",
       "no open document is named \"Nowhere.ai\""},
      {R"({"command": "fail_next_script"})", "fail_next_script needs \"error\", a text"},
      {R"({"command": "busy"})", "busy takes either \"seconds\" or \"calls\""},
      {R"({"command": "busy", "seconds": 1, "calls": 1})",
       "busy takes either \"seconds\" or \"calls\""},
      {R"({"command": "busy", "seconds": -0.5})", "\"seconds\" must be a number from 0 to 86400"},
      {R"({"command": "busy", "seconds": 86401})", "\"seconds\" must be a number from 0 to 86400"},
      {R"({"command": "busy", "seconds": NaN})", "\"seconds\" must be a number from 0 to 86400"},
      {R"({"command": "busy", "seconds": "2"})", "\"seconds\" must be a number from 0 to 86400"},
      {R"({"command": "busy", "calls": 1.5})", "\"calls\" must be a whole number from 0"},
      {R"({"command": "busy", "calls": -1})", "\"calls\" must be a whole number from 0"},
      {R"({"command": "busy", "calls": 18446744073709551616})",
       "\"calls\" must be a whole number from 0"},
      {R"({"command": "set_version"})", "set_version needs \"version\", a text that is not empty"},
      {R"({"command": "set_version", "version": 28})",
       "set_version needs \"version\", a text that is not empty"},
      {R"({"command": "set_version", "version": ""})",
       "set_version needs \"version\", a text that is not empty"},
  };
  for (const auto& c : cases) {
    const json::Value reply = control(c.command);
    EXPECT_EQ(ok(reply), "false") << c.command;
    // Only the beginning is compared, because after "the command is not JSON: " come the parser's
    // own words.
    EXPECT_EQ(reply.find("error")->as_string().substr(0, c.error.size()), c.error) << c.command;
  }
  // No command in the table may have been taken for quit.
  EXPECT_FALSE(host->quit_requested());
}

// The property is read under two spellings, Version and version, and both must answer. A script's
// app.version has to agree with what the host's own property gives.
TEST_F(ControlChannelTest, SetVersionChangesWhatTheApplicationReports) {
  EXPECT_EQ(host->get(standin::kApplication, "Version"), standin::Value("28.0.0"));
  EXPECT_EQ(host->control(R"({"command": "set_version", "version": "17.1.0"})"),
            R"({"ok": true, "previous": "28.0.0"})");
  EXPECT_EQ(host->get(standin::kApplication, "version"), standin::Value("17.1.0"));
  EXPECT_EQ(run("app.version"), "17.1.0");
}

// The command is answered normally and leaves only a request behind; the host is still there to be
// asked for it.
TEST_F(ControlChannelTest, QuitIsRequested) {
  EXPECT_EQ(host->control(R"({"command": "quit"})"), R"({"ok": true})");
  EXPECT_TRUE(host->quit_requested());
}

TEST_F(ControlChannelTest, SnapshotShowsTheWholeState) {
  // The second frame lies on a locked sublayer, so the reading ancestorsRefuseChanges has to be
  // false for the script to select text in it.
  open(R"({"name": "S.ai", "fullName": "/s/S.ai", "host": {"ancestorsRefuseChanges": false},
           "layers": [{"id": "top", "name": "Top", "layers": [{"name": "Sub", "locked": true}]}],
           "frames": [{"id": "a", "contents": "one"},
                      {"name": "B", "layer": "Sub", "contents": "two", "hidden": true}]})");
  // Eleven accesses: four to reach the text range, one to set start, one to call select, then
  // activeDocument, views, [0] and the write to centerPoint, and last the call of redraw.
  run("var r = app.activeDocument.textFrames[1].textRange; r.start = 1; r.select(false);\n"
      "app.activeDocument.views[0].centerPoint = [1, 2]; app.redraw(); 0");
  // The selection's frame counts from 0, so 1 is the frame named B, and positions 1 to 3 of "two"
  // are "wo". An id that the document leaves out is shown as null, and the centre's whole numbers
  // come out as 1.0 and 2.0.
  EXPECT_EQ(host->control(R"({"command": "snapshot"})"),
            R"({"ok": true, "snapshot": {"active": 1, "redraws": 1, "scriptMode": null, )"
            R"("accesses": {"last": 11, "total": 11}, "documents": [{"document": 1, )"
            R"("name": "S.ai", "fullName": "/s/S.ai", "activations": 0, )"
            R"("view": {"centerPoint": [1.0, 2.0]}, )"
            R"("selection": {"frame": 1, "start": 1, "end": 3, "text": "wo"}, )"
            R"("layers": [{"id": "top", "name": "Top", "visible": true, "locked": false, )"
            R"("layers": [{"id": null, "name": "Sub", "visible": true, "locked": true, )"
            R"("layers": []}]}], "groups": [], )"
            R"("frames": [{"id": "a", "name": "", "contents": "one", "styles": [], )"
            R"("hidden": false, "locked": false}, {"id": null, "name": "B", "contents": "two", )"
            R"("styles": [], "hidden": true, "locked": false}]}]}})");
}

TEST_F(ControlChannelTest, FailNextScriptFailsOnlyTheNextOneWithoutRunningIt) {
  open(R"({"name": "f", "frames": [{"contents": "x"}]})");
  EXPECT_EQ(host->control(R"({"command": "fail_next_script", "error": "Illustrator is busy"})"),
            R"({"ok": true})");
  EXPECT_EQ(run_error("app.activeDocument.textFrames[0].hidden = true; 'ran'"),
            "Illustrator is busy");
  // Had the script run at all, the frame would be hidden now.
  EXPECT_EQ(*active_state().find("frames")->as_array()[0].find("hidden"), json::Value(false));
  // The fault is used up by the one script it failed.
  EXPECT_EQ(run("'ran'"), "ran");
}

// Each busy command reports how many calls were refused since the one before it, then sets up its
// own spell. The fault is armed first to show that a refused call does not use it up.
TEST_F(ControlChannelTest, BusyRefusesCallsWithoutRunningThem) {
  open(R"({"name": "b", "frames": [{"contents": "x"}]})");
  EXPECT_EQ(host->control(R"({"command": "fail_next_script", "error": "armed"})"),
            R"({"ok": true})");
  EXPECT_EQ(host->control(R"({"command": "busy", "calls": 2})"), R"({"ok": true, "rejected": 0})");
  // The question itself counts as a call and uses one of the two refusals; the DoJavaScript call
  // uses the other.
  EXPECT_TRUE(host->refuses_call());
  EXPECT_THROW(host->call(standin::kApplication, "DoJavaScript",
                          {std::string("app.activeDocument.textFrames[0].hidden = true")}),
               standin::HostBusy);
  // Refused before it ran: the frame is as it was and the armed fault waits.
  EXPECT_EQ(*active_state().find("frames")->as_array()[0].find("hidden"), json::Value(false));
  // The two refusals are spent, so this script gets through and meets the armed fault.
  EXPECT_EQ(run_error("'ran'"), "armed");
  // Two were refused since the last command: the refuses_call question and the DoJavaScript call.
  EXPECT_EQ(host->control(R"({"command": "busy", "seconds": 3600})"),
            R"({"ok": true, "rejected": 2})");
  // A busy host refuses property reads as well as method calls.
  EXPECT_THROW(host->get(standin::kApplication, "ActiveDocument"), standin::HostBusy);
  // Zero seconds ends the hour-long spell at once, and the reply counts the one read refused
  // during it.
  EXPECT_EQ(host->control(R"({"command": "busy", "seconds": 0})"),
            R"({"ok": true, "rejected": 1})");
  EXPECT_EQ(run("'ran'"), "ran");
}

TEST_F(ControlChannelTest, ABusySpanEndsByItself) {
  // The spell lasts 50 milliseconds. The first question has to fall within it, and the sleep of
  // 100 after it leaves room for it to run out.
  EXPECT_EQ(host->control(R"({"command": "busy", "seconds": 0.05})"),
            R"({"ok": true, "rejected": 0})");
  EXPECT_TRUE(host->refuses_call());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(host->refuses_call());
  EXPECT_EQ(run("'ran'"), "ran");
}

TEST_F(ControlChannelTest, ExitInNextScriptEndsTheProcessMidCall) {
  open(R"({"name": "e"})");
  EXPECT_EQ(host->control(R"({"command": "exit_in_next_script"})"), R"({"ok": true})");
  // The exit would take the whole test program with it, so gtest runs this statement in a child
  // process and checks the status that process ends with.
  EXPECT_EXIT(run("'never answered'"), ::testing::ExitedWithCode(EXIT_FAILURE), "");
}

}  // namespace
}  // namespace standin_test
