// What the field check learns: one line per check as it happens (a promise
// that held or broke, a fact about the host, a step skipped), a summary, and
// the same as a JSON report for the user to send back.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "json/value.h"

namespace fieldcheck {

class Report {
 public:
  explicit Report(std::ostream& out) : out_(out) {}

  void pass(std::string_view part, std::string_view promise);
  // `promise` is the contract's words; `seen` what happened instead, and
  // `expected` what the promise wanted, when that says more than the promise.
  void fail(std::string_view part, std::string_view promise, std::string_view seen,
            std::string_view expected = {});
  void fact(std::string_view part, std::string_view name, json::Value value);
  void skip(std::string_view part, std::string_view step, std::string_view reason);
  // A line for the person waiting; not part of the report.
  void progress(std::string_view text);
  // Something the report should carry beside the checks (versions, times).
  void note(std::string_view name, json::Value value);

  bool promises_held() const { return failed_ == 0; }
  void print_summary();
  json::Value to_json() const;

 private:
  void record(std::string_view outcome, std::string_view part, std::string_view name,
              json::Value detail);

  std::ostream& out_;
  json::Array checks_;
  json::Object notes_;
  std::size_t passed_ = 0, failed_ = 0, facts_ = 0, skipped_ = 0;
};

}  // namespace fieldcheck
