// Allocation failures, as SQLite's tests make them: the n-th allocation of
// answering a request fails, for every n until one answer makes fewer, both
// alone and with every allocation after it, while each kind of request is
// answered by the loop, with a host and without. Each request gets exactly
// one reply, and it tells the truth: the reply it gets without failures, or
// one that says its reply could not be built, with its id; "Invalid JSON"
// only while the host has not run anything for it. The next line is
// answered as ever. Under AddressSanitizer, no failure leaks.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapter/com_adapter.h"
#include "failing_allocator.h"
#include "fakes/fake_illustrator.h"
#include "stream/request_loop.h"

namespace sidecar {
namespace {

// Answers each script as Illustrator would. The document's texts are long
// enough to take memory of their own.
std::shared_ptr<fakes::FakeApplication> fake_illustrator() {
  return std::make_shared<fakes::FakeApplication>(
      [](const std::string& script) {
        const auto calls = [&](std::string_view function) {
          return script.find(function) != std::string::npos;
        };
        if (calls("getFrames()")) {
          // Its reply is long enough to be given its room at its real size.
          std::string frames = R"([{"objectId":"1","frameName":"Text Frame 1","layerName":"L",)"
                               R"("rawText":"Vi\u1ec7t\rtext"}, {"rawText":")";
          for (int i = 0; i < (1 << 16); ++i) frames += "Vi\xe1\xbb\x87t ";
          return frames + "\"}]";
        }
        if (calls("doCaptureSelectedText()")) {
          return std::string(R"({"text":"a\rb","persistent":true,"objectId":"1","start":3})");
        }
        if (calls("locateSelection()")) {
          return std::string(
              R"({"objectId":"1","start":3,"end":6,"rawText":"a\rb","persistent":true,)"
              R"("spansFrames":false})");
        }
        if (calls("applyEdits(")) {
          return std::string(
              R"({"replaced":1,"results":[{"status":"replaced"},{"status":"stale"}]})");
        }
        if (calls("doReplace(") && calls("stale")) return std::string(R"("mismatch:was!==stale")");
        return std::string(R"("true")");
      },
      "Book fair flyer.ai", "/Users/me/Book fair flyer.ai");
}

const std::string kRequests[] = {
    R"({"id": 1, "method": "capabilities"})",
    R"({"id": "two", "method": "document_identity"})",
    R"({"id": [3], "method": "capture_document_frames"})",
    R"({"id": 4, "method": "capture_selected_text"})",
    R"({"id": 5, "method": "select_range", "objectId": "1", "start": 0, "end": "2"})",
    R"({"id": {"n": 6}, "method": "replace_ranges", "items": [{"objectId": "1", "start": 0, )"
    R"("end": 1, "expected": "V", "replacement": "W"}]})",
    R"({"id": 7, "method": "replace_ranges", "items": [{"objectId": "1", "start": 0, )"
    R"("end": 1, "expected": "stale", "replacement": "W"}]})",
    R"({"id": 8, "method": "replace_range", "objectId": "1"})",
    R"({"id": "info", "method": "sidecar_info"})",
    R"({"id": 15, "method": "locate_selection"})",
    R"({"id": 16, "method": "apply_edits", "revision": "Book fair flyer.ai|/Users/me/Book fair )"
    R"(flyer.ai", "items": [{"objectId": "1", "start": 0, "end": 1, "expected": "V", )"
    R"("replacement": "W"}, {"objectId": "2", "start": 0, "end": 1, "replacement": "x"}]})",
    R"({"id": 17, "method": "apply_edits", "items": [{"objectId": "1", "start": 0.5}]})",
    R"({"id": 9, "method": "read_range"})",
    R"({"id": 10, "method": "Capabilities", "padding": [1, {"a": "\u00e9"}]})",
    R"({"id": 11, "method": ["not", "a", "name"]})",
    R"({"id": 12})",
    R"({"method": "capabilities"})",
    R"({"id": 14, "method": "capabilities"} and more)",
    "[1, 2, 3]",
    " \t",
};

constexpr std::string_view kNext = R"({"id": "next", "method": "capabilities"})";

// A loop with its own adapter, attached to a fake host or not.
struct Loop {
  explicit Loop(bool with_host)
      : host(with_host ? fake_illustrator() : nullptr), adapter(host), loop(adapter) {}

  // The replies to `line`, sent whole or in two pieces; with `failing`,
  // while that allocation fails (and every one after it, where asked).
  // Nothing here allocates while the loop answers: the replies are copied
  // into room taken before.
  struct Failing {
    std::size_t at;
    bool from_then_on;
  };
  std::vector<std::string> answer(std::string_view line, bool in_pieces,
                                  std::optional<Failing> failing = std::nullopt) {
    std::vector<std::string> replies(2);
    for (std::string& reply : replies) reply.reserve(std::size_t{8} << 20);
    std::size_t count = 0;
    const auto write = [&](std::string_view reply) {
      replies.at(count++).assign(reply);
      return true;
    };
    const std::string text = std::string(line) + "\n";
    const std::string_view whole = text;
    const std::size_t half = in_pieces ? text.size() / 2 : text.size();
    if (failing) failing_allocator::arm(failing->at, failing->from_then_on);
    loop.push(whole.substr(0, half), write);
    loop.push(whole.substr(half), write);
    failed = failing_allocator::disarm();
    replies.resize(count);
    return replies;
  }

  // Whether an allocation failed in the last answer.
  bool failed = false;
  std::shared_ptr<fakes::FakeApplication> host;
  IllustratorComAdapter adapter;
  RequestLoop loop;
};

std::string with_crlf(std::string reply) { return reply + "\r\n"; }

const std::string kInvalidJson =
    with_crlf(R"({"ok": false, "error": {"code": "invalid_request", "message": "Invalid JSON"}})");

// The id of `request` as its reply writes it, if it has one.
std::optional<std::string> written_id(std::string_view reply) {
  if (!reply.starts_with(R"({"id": )")) return std::nullopt;
  const std::size_t end = reply.find(R"(, "ok": )");
  return std::string(reply.substr(7, end - 7));
}

void fail_each_allocation(bool with_host, bool in_pieces, bool from_then_on) {
  for (const std::string& request : kRequests) {
    SCOPED_TRACE(request);
    Loop loop(with_host);
    // The first answers take the memory the loop keeps.
    const std::vector<std::string> expected = loop.answer(request, in_pieces);
    ASSERT_EQ(loop.answer(kNext, false).size(), 1u);
    const std::optional<std::string> id = expected.empty() ? std::nullopt : written_id(expected[0]);
    for (std::size_t n = 1;; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + " failing");
      const std::size_t scripts_before = with_host ? loop.host->scripts_run() : 0;
      const std::vector<std::string> replies =
          loop.answer(request, in_pieces, Loop::Failing{n, from_then_on});
      const bool failed = loop.failed;
      const bool host_ran = with_host && loop.host->scripts_run() > scripts_before;

      ASSERT_EQ(replies.size(), expected.size());
      if (!replies.empty() && replies[0] != expected[0]) {
        const bool says_too_large =
            id && replies[0] == with_crlf(R"({"id": )" + *id +
                                          R"(, "ok": false, "error": {"code": "internal_error", )"
                                          R"("message": "The reply is too large to build"}})");
        EXPECT_TRUE(says_too_large || (!host_ran && replies[0] == kInvalidJson)) << replies[0];
      }
      const std::vector<std::string> next = loop.answer(kNext, false);
      ASSERT_EQ(next.size(), 1u);
      ASSERT_EQ(next[0],
                with_crlf(R"({"id": "next", "ok": true, "result": {"supports_focus": )"
                          R"(true, "supports_quick_fix": true, "supports_bulk_quick_fix": )"
                          R"(true, "supports_text_flags": true}})"));
      if (!failed) break;  // every allocation of this answer has failed once
    }
  }
}

TEST(AllocationFailure, EachAllocationOfAnAnswerWithAHost) {
  fail_each_allocation(true, false, false);
}

TEST(AllocationFailure, EachAllocationOfAnAnswerWithoutAHost) {
  fail_each_allocation(false, false, false);
}

TEST(AllocationFailure, EachAllocationOfALineThatArrivesInPieces) {
  fail_each_allocation(true, true, false);
}

TEST(AllocationFailure, EveryAllocationFromOneOn) { fail_each_allocation(true, false, true); }

}  // namespace
}  // namespace sidecar
