/*
 * Drives one host by two routes: JSON commands on the control channel, and DoJavaScript calls on
 * the application object. The script helpers turn an unwanted outcome into a recorded failure and
 * an empty string, so the test goes on after it. The state readers take a fresh snapshot at each
 * call, so what they return does not follow later changes.
 */
#include "standin_fixture.h"

#include "json/reader.h"
#include "json/writer.h"

namespace standin_test {

standin::ObjectId StandinHostTest::open(std::string_view document_json) {
  // The text is spliced in unescaped, so it must be one complete JSON value.
  const json::Value reply =
      control(R"({"command": "open", "document": )" + std::string(document_json) + "}");
  EXPECT_EQ(*reply.find("ok"), json::Value(true)) << json::write(reply);
  return std::stoull(reply.find("document")->as_integer().digits);
}

std::string StandinHostTest::run(std::string_view script) {
  try {
    return std::get<std::string>(
        host->call(standin::kApplication, "DoJavaScript", {std::string(script)}));
  } catch (const standin::HostError& e) {
    ADD_FAILURE() << "script failed: " << e.what() << "\n" << script;
    return {};
  }
}

std::string StandinHostTest::run_error(std::string_view script) {
  try {
    host->call(standin::kApplication, "DoJavaScript", {std::string(script)});
  } catch (const standin::HostError& e) {
    return e.what();
  }
  ADD_FAILURE() << "script succeeded: " << script;
  return {};
}

json::Value StandinHostTest::control(std::string_view command) {
  return json::parse(host->control(command));
}

json::Value StandinHostTest::active_state() {
  const json::Value reply = control(R"({"command": "snapshot"})");
  // Needs an open document: front() has nothing to give from an empty array.
  return reply.find("snapshot")->find("documents")->as_array().front();
}

std::string StandinHostTest::last_accesses() {
  const json::Value reply = control(R"({"command": "snapshot"})");
  return reply.find("snapshot")->find("accesses")->find("last")->as_integer().digits;
}

std::string sample(std::string_view file_name) {
  return std::string(STANDIN_SAMPLES_DIR) + "/" + std::string(file_name);
}

}  // namespace standin_test
