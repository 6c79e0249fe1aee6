// Waiting out a busy host: which failures are made again, how long the
// pauses are, when the waiting gives up, and that every attempt of an object's
// call gets the same arguments.
#include "automation/busy_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "automation/automation.h"

namespace {

using automation::Busy;
using std::chrono::milliseconds;

// Time moves here by sleeping alone, so the tests take no real time and the sum of the pauses is
// exactly the time the code under test sees pass.
class FakeClock final : public automation::Clock {
 public:
  TimePoint now() override { return now_; }
  void sleep_for(std::chrono::steady_clock::duration pause) override {
    // The cast drops any part below a millisecond from the record, while the clock itself advances
    // by the full pause.
    pauses.push_back(std::chrono::duration_cast<milliseconds>(pause));
    now_ += pause;
  }

  std::vector<milliseconds> pauses;

 private:
  // Starting an hour past the epoch exposes code that measures the wait from time zero instead of
  // from its first look at the clock.
  TimePoint now_ = TimePoint() + std::chrono::hours(1);
};

TEST(RetryWhileBusy, MakesARefusedCallAgainAfterPausesThatDoubleUpToTheCeiling) {
  FakeClock clock;
  int attempts = 0;
  const int result = automation::retry_while_busy(
      [&] {
        // Attempts 1 to 9 are refused and the tenth returns, which makes nine pauses.
        if (++attempts <= 9) throw Busy("busy");
        return 7;
      },
      clock);
  EXPECT_EQ(result, 7);
  EXPECT_EQ(attempts, 10);
  // Doubling from 5 ms gives 160 ms at the sixth pause. The seventh would be 320 ms and is held at
  // the ceiling of 200 ms.
  EXPECT_EQ(clock.pauses,
            (std::vector<milliseconds>{milliseconds(5), milliseconds(10), milliseconds(20),
                                       milliseconds(40), milliseconds(80), milliseconds(160),
                                       milliseconds(200), milliseconds(200), milliseconds(200)}));
}

TEST(RetryWhileBusy, GivesUpWithBusyOnceTheBoundHasPassed) {
  FakeClock clock;
  int attempts = 0;
  EXPECT_THROW(automation::retry_while_busy(
                   [&]() -> int {
                     ++attempts;
                     throw Busy("still busy");
                   },
                   clock),
               Busy);
  milliseconds waited(0);
  for (const milliseconds pause : clock.pauses) waited += pause;
  // The last pause is cut short, so that the last attempt is made as the
  // bound ends, and none after it.
  EXPECT_EQ(waited, automation::BusyWait{}.bound);
  // The doubling pauses add up to 315 ms and pauses of 200 ms follow, which leaves 85 ms before
  // the bound. A change to the bound, the first pause or the ceiling can change this number.
  EXPECT_EQ(clock.pauses.back(), milliseconds(85));
  // One attempt comes before the first pause and one after each pause.
  EXPECT_EQ(attempts, static_cast<int>(clock.pauses.size()) + 1);
}

// The third case shows that a refusal does not open the way for retrying what fails after it: one
// refusal, then the error, makes two attempts.
TEST(RetryWhileBusy, NeverMakesAgainACallThatFailedOtherwise) {
  struct Case {
    const char* label;
    int refusals;  // before the other failure
    bool host_error;
  };
  for (const Case c : {Case{"a host error", 0, true}, Case{"another failure", 0, false},
                       Case{"a host error after a refusal", 1, true}}) {
    FakeClock clock;
    int attempts = 0;
    const auto attempt = [&]() -> int {
      if (++attempts <= c.refusals) throw Busy("busy");
      if (c.host_error) throw automation::Error("the script failed");
      throw std::runtime_error("out of memory");
    };
    try {
      automation::retry_while_busy(attempt, clock);
      ADD_FAILURE() << c.label << ": no failure";
    } catch (const Busy&) {
      // Reached if the wait reported an earlier refusal in place of the failure that ended it.
      ADD_FAILURE() << c.label << ": reported as busy";
    } catch (const std::exception& failure) {
      EXPECT_EQ(std::string(failure.what()), c.host_error ? "the script failed" : "out of memory")
          << c.label;
    }
    EXPECT_EQ(attempts, c.refusals + 1) << c.label;
  }
}

// Refuses its first two calls, then records what it was given.
class ReluctantObject final : public automation::Object {
 public:
  std::vector<std::string> received;

 protected:
  automation::Value get_once(std::string_view property) override { return call_once(property, {}); }
  automation::Value call_once(std::string_view method,
                              const std::vector<automation::Value>& args) override {
    std::string call(method);
    // Takes text arguments alone: std::get throws std::bad_variant_access for another kind.
    for (const automation::Value& arg : args) call += " " + std::get<std::string>(arg);
    received.push_back(call);
    // The call is recorded before this check, so the sizes 1 and 2 are refused and the third call
    // returns.
    if (received.size() <= 2) throw Busy("busy");
    return call;
  }
};

TEST(ObjectCalls, EveryAttemptGetsTheSameArguments) {
  ReluctantObject object;
  // A text of 1000 characters is too long to be stored inside the string object, so an attempt
  // that moved it away would leave the next one with an empty text.
  std::vector<automation::Value> args{std::string(1000, 's'), std::string("second")};
  const std::string expected = "DoJavaScript " + std::string(1000, 's') + " second";
  EXPECT_EQ(std::get<std::string>(object.call("DoJavaScript", std::move(args))), expected);
  // Three equal entries: the two refused attempts and the one that ran.
  EXPECT_EQ(object.received, std::vector<std::string>(3, expected));
}

}  // namespace
