// Each operation reads its script's reply by its own rule; a reply that
// follows no rule fails the request as an unexpected reply, never as a
// success.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adapter/com_adapter.h"
#include "fakes/fake_illustrator.h"
#include "json/reader.h"
#include "json/writer.h"

namespace sidecar {
namespace {

// What the operation gave: its result as JSON, or the code and message it
// failed with (internal_error for a failure that is no ProtocolError).
template <typename Operation>
std::string outcome(const std::string& reply, Operation operation) {
  // The lambda ignores the script it is given and answers with `reply`, so the outcome turns on
  // the reply alone.
  IllustratorComAdapter adapter(
      std::make_shared<fakes::FakeApplication>([&](const std::string&) { return reply; }));
  // The first handler that matches wins, so ProtocolError stands before the general one, which
  // would lose the code.
  try {
    return json::write(operation(adapter));
  } catch (const ProtocolError& error) {
    return error.code() + ": " + error.what();
  } catch (const std::exception& error) {
    return std::string("internal_error: ") + error.what();
  }
}

// The reply is matched as it stands, JSON quotes and case included: "true" in quotes succeeds,
// while a bare true or a quoted TRUE is unexpected. A mismatch is carried whole, quotes too, into
// the stale_text message.
TEST(ScriptReplies, ReplaceRangesReadsTrueFalseOrAMismatchAndFailsOnAnythingElse) {
  const auto replace = [](IllustratorComAdapter& adapter) {
    return adapter.replace_ranges(json::Array{});
  };
  const struct {
    std::string reply;
    std::string outcome;
  } cases[] = {
      {R"("true")", R"({"replaced": true, "revision": "a.ai|/a.ai"})"},
      {R"("false")", R"({"replaced": false, "revision": "a.ai|/a.ai"})"},
      {R"("mismatch:a!==b")", R"(stale_text: Text mismatch: "mismatch:a!==b")"},
      {"", "internal_error: Illustrator gave an unexpected reply to replace_ranges: "},
      {R"("")", R"(internal_error: Illustrator gave an unexpected reply to replace_ranges: "")"},
      {"null", "internal_error: Illustrator gave an unexpected reply to replace_ranges: null"},
      {R"("TRUE")",
       R"(internal_error: Illustrator gave an unexpected reply to replace_ranges: "TRUE")"},
      {"true", "internal_error: Illustrator gave an unexpected reply to replace_ranges: true"},
      {R"("Error: the frame is locked")",
       R"(internal_error: Illustrator gave an unexpected reply to replace_ranges: "Error: the frame is locked")"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(c.reply, replace), c.outcome) << c.reply;
}

// Quotes are dropped wherever they stand, even unbalanced, and case is ignored, but the rest must
// be exactly true. A leading space or an extra letter therefore fails, and so does an empty reply.
// A failure here is selection_failed, not an unexpected reply as in the other operations.
TEST(ScriptReplies, SelectRangeReadsItsFlagWithoutQuotesInAnyCase) {
  const auto select = [](IllustratorComAdapter& adapter) {
    return adapter.select_range("1", 0, 1);
  };
  const std::string selected = R"({"selected": true})";
  const std::string failed =
      "selection_failed: Could not select the requested Illustrator text range";
  for (const char* reply : {R"("true")", "true", R"(""TRUE")", R"("True)"}) {
    EXPECT_EQ(outcome(reply, select), selected) << reply;
  }
  for (const char* reply : {R"("false")", "", R"("")", "null", R"(" true")", R"("truer")"}) {
    EXPECT_EQ(outcome(reply, select), failed) << reply;
  }
}

TEST(ScriptReplies, TheSelectionIsAnObjectOrNull) {
  const auto capture = [](IllustratorComAdapter& adapter) {
    return adapter.capture_selected_text();
  };
  // The end is counted, not reported by the script: start 2 plus the three code points of the text
  // gives 5. The CR becomes one LF, so normalising does not move the end.
  EXPECT_EQ(outcome(R"({"text":"a\rb","persistent":false,"objectId":"1","start":2})", capture),
            R"({"document_id": "a.ai", "revision": "a.ai|/a.ai", "text": "a\nb", )"
            R"("persistent": false, "object_id": "1", "start": 2, "end": 5})");
  // Compares just the code and its separator, which are 14 characters; the message after them is
  // left open.
  EXPECT_EQ(outcome("null", capture).substr(0, 14), "no_selection: ");
  const std::string unexpected =
      "internal_error: Illustrator gave an unexpected reply to capture_selected_text";
  // A quoted "null" is a text and not the null that means no selection. The last two are objects
  // whose text is no string, or which lack the other fields.
  for (const char* reply : {"5", R"("null")", "[]", R"({"text":5})", R"({"text":"a"})"}) {
    EXPECT_EQ(outcome(reply, capture), unexpected) << reply;
  }
}

TEST(ScriptReplies, TheFramesAreAnArrayCheckedBeforeTheirTextsAreAdded) {
  const auto capture = [](IllustratorComAdapter& adapter) {
    return adapter.capture_document_frames();
  };
  // The raw text keeps its CR beside the normalised one, and the spacing is that of json::write,
  // since the result is written out again.
  EXPECT_EQ(outcome(R"([{"rawText":"a\rb"}])", capture),
            R"({"revision": "a.ai|/a.ai", "frames": [{"rawText": "a\rb", "text": "a\nb"}]})");
  EXPECT_EQ(outcome(R"({"rawText":"a"})", capture),
            "internal_error: Illustrator gave an unexpected reply to capture_document_frames");
  // Bytes that are not WTF-8 anywhere, in a text or where the grammar would
  // stop at them, are refused as such before the texts are added.
  for (const char* reply : {"[{\"rawText\":\"\xff\"}]", "[{\"rawText\":\"a\"},\xff]",
                            "[{\"rawText\":\"a\"}]\xc0\xa0", "[\"\xed\xa0\x80\xed\xb0\x80\"]"}) {
    // The third reply ends in an overlong form of a space, and the fourth writes a surrogate pair
    // as two three-byte sequences, which WTF-8 forbids. The message must be the one about
    // encoding, not one about the grammar or the shape of the reply.
    EXPECT_EQ(outcome(reply, capture), "internal_error: invalid UTF-8") << reply;
  }
}

}  // namespace
}  // namespace sidecar
