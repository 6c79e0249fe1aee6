// The automation surface the front doors translate onto: the application's
// ActiveDocument and DoJavaScript, the document's Name and FullName.
#include <functional>

#include "json/reader.h"
#include "standin_fixture.h"

namespace standin_test {
namespace {

using standin::HostArgumentCount;
using standin::HostError;
using standin::kApplication;
using standin::ObjectRef;

using SurfaceTest = StandinHostTest;

TEST_F(SurfaceTest, ActiveDocumentFailsWithNoneOpen) {
  EXPECT_THROW(host->get(kApplication, "ActiveDocument"), HostError);
}

TEST_F(SurfaceTest, DocumentNamesAndCaseInsensitiveMembers) {
  // Replaces the fixture's empty host before anything is asked of it. Both samples are given at
  // creation, so no open command is needed to have an active document.
  host = standin::Host::create({sample("english.json"), sample("vietnamese.json")});
  const auto document = std::get<ObjectRef>(host->get(kApplication, "ActiveDocument"));
  // Comparing the whole reference, not just that the call succeeds, shows that the lower-case
  // spelling reaches the same object.
  EXPECT_EQ(host->get(kApplication, "activedocument"), standin::Value(document));
  EXPECT_EQ(host->get(document.id, "Name"), standin::Value("Áp phích lễ hội.ai"));
  EXPECT_EQ(host->get(document.id, "FULLNAME"),
            standin::Value("C:\\Users\\Thiết kế\\Tài liệu\\Áp phích lễ hội.ai"));
  EXPECT_EQ(run("app.activeDocument.name"), "Áp phích lễ hội.ai");
}

TEST_F(SurfaceTest, UnknownMembersClosedDocumentsAndStrangeIdsFail) {
  const standin::ObjectId document = open(R"({"name": "a"})");
  // Each call is wrapped in a lambda so that it throws inside the loop's try block and not while
  // the table is built. The lambdas hold document by reference and need it still open: the "Path"
  // row expects the complaint about the member, not one about the id.
  const struct {
    const char* what;
    std::function<void()> call;
    const char* error;
  } cases[] = {
      {"application property", [&] { host->get(kApplication, "Documents"); },
       "the application has no member \"Documents\""},
      {"application method", [&] { host->call(kApplication, "Quit", {}); },
       "the application has no member \"Quit\""},
      {"document property", [&] { host->get(document, "Path"); },
       "the document has no member \"Path\""},
      {"no script", [&] { host->call(kApplication, "DoJavaScript", {}); },
       "DoJavaScript takes the script's text and at most two more arguments"},
      {"script not text", [&] { host->call(kApplication, "DoJavaScript", {1.0}); },
       "DoJavaScript takes the script's text and at most two more arguments"},
      {"four arguments",
       [&] {
         // The empty braces are empty values that still count as arguments, so this is four, one
         // more than the limit.
         host->call(kApplication, "DoJavaScript", {"1", {}, 1.0, {}});
       },
       "DoJavaScript takes the script's text and at most two more arguments"},
      {"script arguments",
       [&] {
         // Two arguments are an allowed count, so this gets past the count check and is refused
         // for the text in second place. An empty value there is accepted, as the rows with a mode
         // show.
         host->call(kApplication, "DoJavaScript", {"1", "x"});
       },
       "the stand-in passes no arguments to scripts: leave them out"},
      {"unknown mode",
       [&] {
         // One above the highest mode. The empty second value keeps the script arguments from
         // being what is refused.
         host->call(kApplication, "DoJavaScript", {"1", {}, 4.0});
       },
       "the execution mode is 1, 2 or 3"},
      {"mode not a number",
       [&] {
         // Text is not converted: "1" fails although the number 1.0 is a valid mode.
         host->call(kApplication, "DoJavaScript", {"1", {}, "1"});
       },
       "the execution mode is 1, 2 or 3"},
      {"never handed out", [&] { host->get(99, "Name"); }, "no object has the id 99"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << " succeeded";
    } catch (const HostError& e) {
      // Both sides are char pointers, so the comparison must be by content; EXPECT_EQ would
      // compare addresses.
      EXPECT_STREQ(e.what(), c.error) << c.what;
    }
  }
  // Comes after the table because its rows use the open document. It was the only one, so
  // afterwards its old id fails and there is no active document either.
  control(R"({"command": "close"})");
  EXPECT_THROW(host->get(document, "Name"), HostError);
  EXPECT_THROW(host->get(kApplication, "ActiveDocument"), HostError);
}

TEST_F(SurfaceTest, DoJavaScriptReturnsTheCompletionValueAsText) {
  // A var statement or a function declaration yields no value of its own, so the third row keeps
  // 1.5 from the expression before "var b", and a script of declarations alone gives empty text.
  // undefined also becomes empty text, but null becomes "null". Arrays are joined at every depth,
  // so [1, [2, 3]] gives "1,2,3".
  const struct {
    const char* script;
    const char* result;
  } cases[] = {
      {"1 + 1", "2"},
      {"'text'", "text"},
      {"var a = 1; a + 0.5; var b = 2;", "1.5"},
      {"var a = 1;", ""},
      {"function f() { return 1; }", ""},
      {"undefined", ""},
      {"null", "null"},
      {"true", "true"},
      {"[1, [2, 3]]", "1,2,3"},
      {"({})", "[object Object]"},
      {"({toString: function () { return 'mine'; }})", "mine"},
      {"if (true) { 'then'; } else { 'else'; }", "then"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.script), c.result) << c.script;
}

TEST_F(SurfaceTest, ScriptErrorsCarryTheirTextAndLine) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"var a = 1;\nfoo();", "ReferenceError: identifier 'foo' undefined (line 2)"},
      {"\n\nthrow new Error('stopped');", "Error: stopped (line 3)"},
      {"throw new RangeError('far');", "RangeError: far (line 1)"},
      {"throw 'plain text';", "plain text"},
      {"var a = {\n", "SyntaxError: invalid object literal (line 2, end of input)"},
      {"({toString: function () {\n throw new Error('no text'); }})", "Error: no text (line 2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(run_error(c.script), c.error) << c.script;
}

// DoJavaScript(script, arguments, executionMode), the last two optional; the
// snapshot shows the mode of the latest call. A document may make the host
// refuse all but the script, as a host whose type library has it alone.
TEST_F(SurfaceTest, DoJavaScriptTakesOneToThreeArgumentsAndShowsTheMode) {
  open(R"({"name": "a"})");
  // Returns a copy, which it must: find points into the temporary reply, and that is gone once the
  // return statement ends.
  const auto mode = [&] {
    return *control(R"({"command": "snapshot"})").find("snapshot")->find("scriptMode");
  };
  const struct {
    std::vector<standin::Value> args;
    json::Value mode;
  } cases[] = {
      {{"6 * 7", {}, 1.0}, json::Value(1)},      {{"6 * 7", {}, 3.0}, json::Value(3)},
      {{"6 * 7", {}, {}}, json::Value(nullptr)}, {{"6 * 7", {}}, json::Value(nullptr)},
      {{"6 * 7"}, json::Value(nullptr)},
  };
  // The mode is read straight after each call, before the next one replaces it. The order of rows
  // matters too: the third expects null right after a call with mode 3, so a mode left over from
  // an earlier call would show.
  for (const auto& c : cases) {
    EXPECT_EQ(host->call(kApplication, "DoJavaScript", c.args), standin::Value("42"));
    EXPECT_EQ(mode(), c.mode) << c.args.size() << " arguments";
  }
  // The newly opened document becomes the active one, and its setting now governs the call. Three
  // arguments with mode 1, accepted above, must now raise HostArgumentCount, while the script
  // alone still runs.
  open(R"({"name": "b", "host": {"scriptOnly": true}})");
  EXPECT_THROW(host->call(kApplication, "DoJavaScript", {"1", {}, 1.0}), HostArgumentCount);
  EXPECT_EQ(host->call(kApplication, "DoJavaScript", {"1"}), standin::Value("1"));
}

// One engine for the host's life: what a script leaves stays for the next,
// and for scripts run through the control channel, except the host objects
// it was handed.
TEST_F(SurfaceTest, GlobalsPersistFromScriptToScript) {
  open(R"({"name": "Kept.ai"})");
  // Leaves three kinds of trace: a global, a change to a built-in prototype, and a global that
  // holds a host object.
  run("var leftOver = 1; String.prototype.extra = 2; var kept = app.activeDocument;");
  // The first two survive as numbers, and app works in the new script although the document kept
  // from the old one does not.
  EXPECT_EQ(run("typeof leftOver + ',' + typeof ''.extra + ',' + app.typename"),
            "number,number,Application");
  EXPECT_EQ(run_error("kept.name"),
            "Error: the object was handed to an earlier script and stands for nothing now "
            "(line 1)");
  // The control channel sees the same global: 1 + 1 comes back as the text "2", not as a number.
  EXPECT_EQ(control(R"({"command": "run_script", "script": "leftOver + 1"})"),
            json::parse(R"({"ok": true, "result": "2"})"));
  // The other direction: a global set through the control channel is visible to DoJavaScript.
  control(R"({"command": "run_script", "script": "var planted = 'user'"})");
  EXPECT_EQ(run("planted"), "user");
  // On this route a script error is a reply with ok false, not an exception. The js delimiter is
  // needed because the script's own )" would end a plain raw string.
  EXPECT_EQ(control(R"js({"command": "run_script", "script": "nowhere()"})js"),
            json::parse(R"js({"ok": false,
                "error": "ReferenceError: identifier 'nowhere' undefined (line 1)"})js"));
}

}  // namespace
}  // namespace standin_test
