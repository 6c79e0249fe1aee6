// An attachment that a busy Illustrator refused: the next operation that
// needs Illustrator tries again, until it attaches or finds none running,
// while one that found none running at start never tries again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adapter/com_adapter.h"
#include "fakes/fake_illustrator.h"
#include "json/writer.h"

namespace sidecar {
namespace {

enum class Attachment { refused_as_busy, none_running, attached };

// Answers each attempt with the next outcome, and counts them.
class Attempts {
 public:
  explicit Attempts(std::vector<Attachment> outcomes) : outcomes_(std::move(outcomes)) {}

  IllustratorComAdapter::Attach attach() {
    return [this]() -> automation::ObjectPtr {
      switch (outcomes_.at(made++)) {
        case Attachment::refused_as_busy:
          throw automation::Busy("refused");
        case Attachment::none_running:
          return nullptr;
        case Attachment::attached:
          break;
      }
      return std::make_shared<fakes::FakeApplication>(nullptr, "a.ai", "C:\\a.ai");
    };
  }

  std::size_t made = 0;

 private:
  std::vector<Attachment> outcomes_;
};

// "ok", or the code of the ProtocolError it failed with.
template <typename Operation>
std::string outcome(Operation operation) {
  // Only ProtocolError is turned into a code; another exception passes through and fails the test.
  try {
    operation();
    return "ok";
  } catch (const ProtocolError& error) {
    return error.code();
  }
}

// The constructor uses up the first refusal. Capabilities and replace_range make no attempt, the
// first identity request meets the second refusal, and the next one attaches. The last request
// reuses that attachment, so the count stays at three.
TEST(BusyAttachment, IsTriedAgainByTheNextOperationThatNeedsIllustrator) {
  Attempts attempts(
      {Attachment::refused_as_busy, Attachment::refused_as_busy, Attachment::attached});
  IllustratorComAdapter adapter(attempts.attach());
  EXPECT_EQ(attempts.made, 1u);
  EXPECT_EQ(outcome([&] { adapter.capabilities(); }), "ok");
  EXPECT_EQ(outcome([&] { adapter.replace_range({}, {}, {}, {}, {}); }), "not_implemented");
  EXPECT_EQ(attempts.made, 1u);

  EXPECT_EQ(outcome([&] { adapter.document_identity(); }), "illustrator_busy");
  EXPECT_EQ(attempts.made, 2u);
  EXPECT_EQ(json::write(adapter.document_identity()), R"({"id": "a.ai", "path": "C:\\a.ai"})");
  EXPECT_EQ(outcome([&] { adapter.document_identity(); }), "ok");
  EXPECT_EQ(attempts.made, 3u);
}

TEST(BusyAttachment, OnceNoneRunsTheAdapterStaysDetached) {
  struct Case {
    const char* label;
    std::vector<Attachment> outcomes;
  };
  for (const Case& c : {Case{"none running at start", {Attachment::none_running}},
                        Case{"busy at start, then gone",
                             {Attachment::refused_as_busy, Attachment::none_running}}}) {
    Attempts attempts(c.outcomes);
    IllustratorComAdapter adapter(attempts.attach());
    EXPECT_EQ(outcome([&] { adapter.document_identity(); }), "no_illustrator") << c.label;
    EXPECT_EQ(outcome([&] { adapter.capture_document_frames(); }), "no_illustrator") << c.label;
    // Equal counts show that nothing was tried after the null answer: one attempt in the first
    // case, made by the constructor, and two in the second, where document_identity makes the
    // other and capture_document_frames none.
    EXPECT_EQ(attempts.made, c.outcomes.size()) << c.label;
  }
}

}  // namespace
}  // namespace sidecar
