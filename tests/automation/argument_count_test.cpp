// A method that refuses the count of its arguments, as DoJavaScript does in a
// host that takes the script alone: asked again once with its first argument
// alone, remembered for later calls, and no other failure asked again.
#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "automation/automation.h"

namespace {

using automation::ArgumentCountRefused;
using automation::Value;

// What an attempt meets before its count is looked at.
enum class Failure { none, busy, error };

// A host whose methods take at most `most` arguments. Each attempt first
// meets the next failure queued, if any.
class FakeHost final : public automation::Object {
 public:
  explicit FakeHost(std::size_t most, std::deque<Failure> failures = {})
      : most_(most), failures_(std::move(failures)) {}

  // The count of arguments each attempt was given, in order.
  std::vector<std::size_t> attempts;

 protected:
  Value get_once(std::string_view property) override { return call_once(property, {}); }
  Value call_once(std::string_view method, const std::vector<Value>& args) override {
    attempts.push_back(args.size());
    if (!failures_.empty()) {
      const Failure failure = failures_.front();
      failures_.pop_front();
      if (failure == Failure::busy) throw automation::Busy("busy");
      if (failure == Failure::error) throw automation::Error("the script failed");
    }
    if (args.size() > most_) throw ArgumentCountRefused("too many arguments");
    return std::string(method) + " ran " + std::get<std::string>(args.at(0));
  }

 private:
  std::size_t most_;
  std::deque<Failure> failures_;
};

std::vector<Value> script_with_mode() { return {std::string("1 + 1"), std::monostate{}, 1.0}; }

TEST(ArgumentCountFallback, ARefusedCountIsAskedAgainWithTheFirstArgumentAloneFromThenOn) {
  struct Case {
    const char* label;
    std::size_t most;
    std::vector<std::size_t> attempts;  // over two calls of DoJavaScript
    bool remembered;
  };
  for (const Case& c : {Case{"a host that takes every argument", 3, {3, 3}, false},
                        Case{"a host that takes the script alone", 1, {3, 1, 1}, true}}) {
    FakeHost host(c.most);
    for (int call = 0; call < 2; ++call) {
      EXPECT_EQ(std::get<std::string>(host.call("DoJavaScript", script_with_mode())),
                "DoJavaScript ran 1 + 1")
          << c.label;
    }
    EXPECT_EQ(host.attempts, c.attempts) << c.label;
    EXPECT_EQ(host.takes_first_argument_only("DoJavaScript"), c.remembered) << c.label;
    // What one method refused leaves another's arguments as they are.
    EXPECT_FALSE(host.takes_first_argument_only("Other")) << c.label;
  }
}

TEST(ArgumentCountFallback, ACallOfOneArgumentRefusedFailsAsRefused) {
  FakeHost host(0);
  EXPECT_THROW(host.call("DoJavaScript", {std::string("1")}), ArgumentCountRefused);
  EXPECT_EQ(host.attempts, std::vector<std::size_t>{1});
  EXPECT_FALSE(host.takes_first_argument_only("DoJavaScript"));
}

TEST(ArgumentCountFallback, NoOtherFailureIsAskedAgainWithFewerArguments) {
  struct Case {
    const char* label;
    std::size_t most;
    std::deque<Failure> failures;
    std::vector<std::size_t> attempts;
    std::string outcome;
    bool remembered;
  };
  const std::string ran = "DoJavaScript ran 1 + 1";
  const std::string failed = "the script failed";
  for (const Case& c : {
           Case{"an error", 3, {Failure::error}, {3}, failed, false},
           Case{"an error, too many", 1, {Failure::error}, {3}, failed, false},
           Case{"busy, then refused", 1, {Failure::busy}, {3, 3, 1}, ran, true},
           Case{"refused, then an error", 1, {Failure::none, Failure::error}, {3, 1}, failed, true},
       }) {
    FakeHost host(c.most, c.failures);
    std::string outcome;
    try {
      outcome = std::get<std::string>(host.call("DoJavaScript", script_with_mode()));
    } catch (const ArgumentCountRefused&) {
      outcome = "refused";
    } catch (const automation::Error& error) {
      outcome = error.what();
    }
    EXPECT_EQ(outcome, c.outcome) << c.label;
    EXPECT_EQ(host.attempts, c.attempts) << c.label;
    EXPECT_EQ(host.takes_first_argument_only("DoJavaScript"), c.remembered) << c.label;
  }
}

}  // namespace
