/*
 * Prints a result the moment it happens and keeps the same result as JSON. pass, fail, fact and
 * skip each bump a counter, write to out_ and append to checks_ through record; progress touches
 * just the stream and note just the report. print_summary and to_json draw on those counters, so
 * they belong after the last check.
 */
#include "report.h"

#include <utility>

#include "json/writer.h"

namespace fieldcheck {

// Gives the four outcomes one shape, so a reader of the report finds the same four members
// whatever the detail holds.
void Report::record(std::string_view outcome, std::string_view part, std::string_view name,
                    json::Value detail) {
  checks_.push_back(json::object_of("outcome", outcome, "part", part, "check", name, "detail",
                                    std::move(detail)));
}

void Report::pass(std::string_view part, std::string_view promise) {
  ++passed_;
  out_ << "PASS  [" << part << "] " << promise << std::endl;
  record("pass", part, promise, nullptr);
}

void Report::fail(std::string_view part, std::string_view promise, std::string_view seen,
                  std::string_view expected) {
  ++failed_;
  // Written as JSON text: ASCII whatever the console's code page.
  out_ << "FAIL  [" << part << "] " << promise << "\n      seen: " << json::write(json::Value(seen))
       << "\n";
  json::Object detail = json::object_of("seen", seen);
  // An empty expected is left out of both the console and the report.
  if (!expected.empty()) {
    out_ << "      expected: " << json::write(json::Value(expected)) << "\n";
    detail.emplace_back("expected", std::string(expected));
  }
  out_ << std::flush;
  record("fail", part, promise, std::move(detail));
}

void Report::fact(std::string_view part, std::string_view name, json::Value value) {
  ++facts_;
  out_ << "FACT  [" << part << "] " << name << ": " << json::write(value) << std::endl;
  // Moving the value has to wait until it has been printed.
  record("fact", part, name, std::move(value));
}

void Report::skip(std::string_view part, std::string_view step, std::string_view reason) {
  ++skipped_;
  out_ << "SKIP  [" << part << "] " << step << ": " << reason << std::endl;
  record("skip", part, step, json::object_of("reason", reason));
}

void Report::progress(std::string_view text) { out_ << "..... " << text << std::endl; }

void Report::note(std::string_view name, json::Value value) {
  notes_.emplace_back(std::string(name), std::move(value));
}

void Report::print_summary() {
  out_ << "\n"
       << passed_ << " promises held, " << failed_ << " broke; " << facts_ << " facts learned, "
       << skipped_ << " steps skipped.\n"
       << (failed_ == 0
               ? "The sidecar works with this Illustrator."
               : "The sidecar does NOT fully work with this Illustrator: see the FAIL lines.")
       << std::endl;
}

json::Value Report::to_json() const {
  // promises_held looks at failures alone: 10 passes with 3 skips give true, and so does a run
  // with no checks.
  return json::object_of(
      "promises_held", failed_ == 0, "counts",
      json::object_of("pass", static_cast<std::int64_t>(passed_), "fail",
                      static_cast<std::int64_t>(failed_), "fact", static_cast<std::int64_t>(facts_),
                      "skip", static_cast<std::int64_t>(skipped_)),
      "about", notes_, "checks", checks_);
}

}  // namespace fieldcheck
