// Every property read, property write and method call on a host object counts
// one access; reading a method, `in` and what every object inherits count
// none. The counts of the latest script and of all scripts are in the
// snapshot.
#include "standin_fixture.h"

namespace standin_test {
namespace {

class AccessCountTest : public StandinHostTest {
 protected:
  void SetUp() override {
    open(R"({"name": "counts", "layers": [{"id": "l", "name": "L", "unreadableName": true}],
             "frames": [{"contents": "one"}, {"contents": "two"}]})");
  }
};

TEST_F(AccessCountTest, EachReadWriteAndCallCountsOne) {
  const struct {
    const char* script;
    const char* accesses;
  } cases[] = {
      {"1 + 1", "0"},
      {"var d = app.activeDocument", "1"},
      {"app.activeDocument.textFrames.length", "3"},
      {"var f = app.activeDocument.textFrames[1]; f.contents; f.contents", "5"},
      {"app.activeDocument.textFrames[0].hidden = true", "4"},
      {"var d = app.activeDocument; d.activate(); app.redraw()", "3"},
      {"var a = app; a.redraw; 'name' in a; a.toString(); a.hasOwnProperty('x')", "0"},
      {"app.foo", "1"},
      {"try { app.activeDocument.textFrames[0].layer.name } catch (e) {}", "5"},
      {"try { app.activeDocument.textFrames[0].name = 'x' } catch (e) {}", "4"},
      {"var r = app.activeDocument.textFrames[0].textRange; r.start = 1; r.end = 2;"
       " r.contents = 'x'; r.select(false)",
       "8"},
  };
  for (const auto& c : cases) {
    run(c.script);
    EXPECT_EQ(last_accesses(), c.accesses) << c.script;
  }
}

TEST_F(AccessCountTest, TotalsAddUpAcrossScriptsFailedOnesIncluded) {
  run("app.activeDocument.textFrames.length");
  run_error("app.activeDocument.textFrames[5]");
  const json::Value reply = control(R"({"command": "snapshot"})");
  const json::Value& accesses = *reply.find("snapshot")->find("accesses");
  EXPECT_EQ(accesses.find("last")->as_integer().digits, "3");
  EXPECT_EQ(accesses.find("total")->as_integer().digits, "6");
}

}  // namespace
}  // namespace standin_test
