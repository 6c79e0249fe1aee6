#include <gtest/gtest.h>

#include <string>

#include "protocol/protocol.h"
#include "stream/answer_line.h"

namespace sidecar {
namespace {

class EchoAdapter : public HostAdapter {
 public:
  json::Value capabilities() override { return json::Object{{"text", "Vi\u1ec7t \U0001F600"}}; }
};

constexpr const char* kInvalidJson =
    "{\"ok\": false, \"error\": {\"code\": \"invalid_request\", \"message\": \"Invalid "
    "JSON\"}}\r\n";

TEST(AnswerLine, BlankLinesGetNoReply) {
  const char* blanks[] = {"",
                          " \t",
                          "\f",
                          "\v\x1c\x1d\x1e\x1f",
                          "\r",
                          "\xc2\x85",
                          "\xc2\xa0",
                          "\xe1\x9a\x80",
                          "\xe2\x80\x80\xe2\x80\x8a\xe2\x80\xa8\xe2\x80\xa9\xe2\x80\xaf",
                          "\xe2\x81\x9f\xe3\x80\x80"};
  for (const char* line : blanks) {
    EchoAdapter adapter;
    json::TextBuffer out;
    out.append("kept");
    EXPECT_FALSE(answer_line(adapter, line, out)) << line;
    EXPECT_EQ(out.view(), "kept");
  }
}

TEST(AnswerLine, LinesThatCannotBeCompletedGetInvalidJson) {
  const std::string lines[] = {
      "{\"id\": 1, \"method\": \"capabilities\"}\f",            // form feed is no JSON white space
      "\xef\xbb\xbf{\"id\": 1, \"method\": \"capabilities\"}",  // byte-order mark
      "\xef\xbb\xbf",
      "\xe2\x80\x8b",                                              // zero width space
      "{\"id\": 1, \"method\": \"capabilities\"} {}",              // two texts
      "{\"id\": \"\xff\", \"method\": \"capabilities\"}",          // not UTF-8
      "{\"id\": \"\xed\xa0\x80\", \"method\": \"capabilities\"}",  // encoded surrogate
      "\xc0\xa0",                                                  // overlong blank
      std::string("{\"id\": 1,\0 \"method\": \"capabilities\"}", 36),
      "[\"id\"]",
      "\"id\"",
      "7",
      "null",
      "not json",
  };
  for (const std::string& line : lines) {
    EchoAdapter adapter;
    json::TextBuffer out;
    EXPECT_TRUE(answer_line(adapter, line, out)) << line;
    EXPECT_EQ(out.view(), kInvalidJson) << line;
  }
}

TEST(AnswerLine, ReplyIsOneAsciiLineEndingInCrLf) {
  EchoAdapter adapter;
  json::TextBuffer out;
  ASSERT_TRUE(answer_line(adapter, " {\"method\": \"capabilities\", \"id\": [1e2, -0]}\r\n", out));
  EXPECT_EQ(out.view(),
            "{\"id\": [100.0, 0], \"ok\": true, \"result\": {\"text\": "
            "\"Vi\\u1ec7t \\ud83d\\ude00\"}}\r\n");
}

// The items of a batch only pass into a script: they reach the adapter as
// their text, never built into values, and are written as their values.
TEST(AnswerLine, ItemsReachTheAdapterAsTheirText) {
  class ItemsAdapter : public HostAdapter {
   public:
    json::Value replace_ranges(const json::Value& items) override {
      return json::Object{{"as_text", items.is_json_text()}, {"items", items}};
    }
  } adapter;
  json::TextBuffer out;
  ASSERT_TRUE(answer_line(
      adapter, R"({"id": 1, "method": "replace_ranges", "items": [{"start":1e2,"x":"\u00e9"}]})",
      out));
  EXPECT_EQ(out.view(),
            R"({"id": 1, "ok": true, "result": {"as_text": true, "items": [{"start": 100.0, )"
            R"("x": "\u00e9"}]}})"
            "\r\n");
}

// An array or object as the method is kept as its text, never built: empty
// it is a missing method, otherwise it is written into the message.
TEST(AnswerLine, AContainerAsTheMethodIsReadFromItsText) {
  struct Case {
    const char* method;
    const char* reply;
  } cases[] = {
      {"[ \t]",
       R"({"id": 5, "ok": false, "error": {"code": "invalid_request", "message": "Missing method"}})"},
      {"{\r\n}",
       R"({"id": 5, "ok": false, "error": {"code": "invalid_request", "message": "Missing method"}})"},
      {"[ 0 ]",
       R"({"id": 5, "ok": false, "error": {"code": "method_not_found", "message": "Unknown method: [0]"}})"},
      {R"({"a":1,"a":[2e0]})",
       R"({"id": 5, "ok": false, "error": {"code": "method_not_found", "message": "Unknown method: {\"a\": [2.0]}"}})"},
  };
  EchoAdapter adapter;
  for (const Case& c : cases) {
    json::TextBuffer out;
    ASSERT_TRUE(answer_line(adapter, std::string(R"({"id": 5, "method": )") + c.method + "}", out));
    EXPECT_EQ(out.view(), std::string(c.reply) + "\r\n") << c.method;
  }
}

// Once the request is read, the line may go before the reply is written.
TEST(AnswerLine, SaysWhenTheLineIsRead) {
  EchoAdapter adapter;
  json::TextBuffer out;
  json::Workspace workspace;
  std::string line = R"({"id": "x", "method": "capabilities"})";
  LineAnswer answer(line, out, workspace);
  line.assign(line.size(), '?');
  answer.carry_out(adapter);
  answer.write_reply();
  ASSERT_TRUE(answer.has_reply());
  EXPECT_TRUE(out.view().starts_with(R"({"id": "x", "ok": true)")) << out.view();
}

}  // namespace
}  // namespace sidecar
