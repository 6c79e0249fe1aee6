// What sidecar_info reports of Illustrator: attached with its version, not
// attached, or gone once the application no longer answers, told by the
// seam's kind of failure, never by its text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapter/com_adapter.h"
#include "json/writer.h"

namespace sidecar {
namespace {

// An application whose Version read gives what `version` gives or throws.
class FakeApplication final : public automation::Object {
 public:
  explicit FakeApplication(std::function<automation::Value()> version)
      : version_(std::move(version)) {}

 protected:
  automation::Value get_once(std::string_view property) override {
    if (property != "Version") throw automation::Error("no such property");
    return version_();
  }
  automation::Value call_once(std::string_view, const std::vector<automation::Value>&) override {
    throw automation::Error("no method");
  }

 private:
  std::function<automation::Value()> version_;
};

std::string state_of(IllustratorComAdapter& adapter) {
  const HostState state = adapter.host_state();
  return std::string(state.attachment) + " " + json::write(state.version);
}

TEST(HostState, AttachedAnsweringNotAttachedOrGone) {
  const struct {
    const char* what;
    std::function<automation::Value()> version;
    const char* state;
  } cases[] = {
      {"answering", [] { return automation::Value(std::string("28.0.0")); }, "attached \"28.0.0\""},
      {"a version that is no text", [] { return automation::Value(28.0); }, "attached null"},
      {"a failing read",
       []() -> automation::Value { throw automation::Error("Invoke of Version failed"); },
       "attached null"},
      {"gone",
       []() -> automation::Value {
         // The text of a failure says nothing of its kind.
         throw automation::Gone("Invoke of Version failed: HRESULT 0x80004005 (E_FAIL)");
       },
       "gone null"},
  };
  for (const auto& c : cases) {
    IllustratorComAdapter adapter(std::make_shared<FakeApplication>(c.version));
    EXPECT_EQ(state_of(adapter), c.state) << c.what;
  }
  IllustratorComAdapter detached(automation::ObjectPtr{});
  EXPECT_EQ(state_of(detached), "not_attached null");
}

TEST(HostState, AnAttachmentRefusedAsBusyIsTriedAgain) {
  int attempts = 0;
  IllustratorComAdapter adapter(IllustratorComAdapter::Attach([&]() -> automation::ObjectPtr {
    if (++attempts < 3) throw automation::Busy("refused");
    return std::make_shared<FakeApplication>([] { return automation::Value(std::string("27.9")); });
  }));
  EXPECT_EQ(state_of(adapter), "not_attached null");
  EXPECT_EQ(state_of(adapter), "attached \"27.9\"");
  EXPECT_EQ(attempts, 3);
}

}  // namespace
}  // namespace sidecar
