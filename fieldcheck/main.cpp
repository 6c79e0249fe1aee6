// illustrator-sidecar-check: tells a user whether the sidecar works with the
// Illustrator running beside it, and what that Illustrator does. It works in
// a scratch document of its own and writes a dated JSON report beside itself.
// Exit status 0 when every promise of the contract held.
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/automation.h"
#include "json/writer.h"
#include "platform.h"
#include "report.h"
#include "scratch_document.h"
#include "sidecar_checks.h"

namespace fieldcheck {
namespace {

constexpr char kPart[] = "setup";

#ifdef _WIN32
constexpr char kSidecar[] = "illustrator-sidecar.exe";
#else
constexpr char kSidecar[] = "illustrator-sidecar";
#endif

std::string local_time(const char* format) {
  const std::time_t now = std::time(nullptr);
  char text[64];
  std::strftime(text, sizeof text, format, std::localtime(&now));
  return text;
}

// Beside the program; where that cannot be written (a read-only folder), in
// the current one.
std::filesystem::path write_report(const Report& report) {
  const std::string name = "illustrator-sidecar-check-" + local_time("%Y-%m-%d-%H%M%S") + ".json";
  const std::string text = json::write(report.to_json()) + "\n";
  for (const std::filesystem::path& folder : {program_folder(), std::filesystem::current_path()}) {
    std::ofstream file(folder / name, std::ios::binary);
    if (file << text && file.flush()) return folder / name;
  }
  return {};
}

void check_documents_unchanged(Report& report, Host& host, const std::vector<std::string>& before) {
  const std::string promise = "your open documents are the same before and after the check";
  try {
    const std::vector<std::string> after = open_documents(host);
    if (after == before) {
      report.pass(kPart, promise);
    } else {
      json::Array seen;
      for (const std::string& name : after) seen.push_back(name);
      report.fail(kPart, promise, "now open: " + json::write(json::Value(std::move(seen))));
    }
  } catch (const std::exception& e) {
    report.fail(kPart, promise, e.what());
  }
}

void run_checks(Report& report, Host& host) {
  const std::vector<std::string> before = open_documents(host);
  json::Array names;
  for (const std::string& name : before) names.push_back(name);
  report.note("documents_open_before", std::move(names));
  {
    std::optional<ScratchDocument> scratch;
    try {
      scratch.emplace(host);
      report.pass(kPart, "a scratch document can be made by script");
    } catch (const std::exception& e) {
      report.fail(kPart, "a scratch document can be made by script", e.what());
      return;
    }
    check_sidecar(report, host, *scratch, program_folder() / kSidecar);
    std::string error;
    if (scratch->close(error)) {
      report.pass(kPart, "the scratch document closes without saving");
    } else {
      report.fail(kPart, "the scratch document closes without saving", error);
    }
  }
  check_documents_unchanged(report, host, before);
}

int run() {
  prepare_console();
  std::cout
      << "illustrator-sidecar-check: does the sidecar work with the Illustrator running here?\n"
         "It works only in a new scratch document, which it closes without saving;\n"
         "your own documents are not touched.\n"
      << std::endl;
  Report report(std::cout);
  report.note("started", local_time("%Y-%m-%d %H:%M:%S"));
  try {
    const automation::ObjectPtr application = automation::attach("Illustrator.Application");
    if (!application) {
      report.fail(kPart, "Illustrator is running (start it, open nothing special, run this again)",
                  "no running Illustrator was found");
    } else {
      report.pass(kPart, "Illustrator is running and answers");
      Host host(application);
      run_checks(report, host);
    }
  } catch (const std::exception& e) {
    report.fail(kPart, "Illustrator answers the check's calls", e.what());
  }
  report.print_summary();
  const std::filesystem::path written = write_report(report);
  if (written.empty()) {
    std::cout << "The report could not be written." << std::endl;
  } else {
    std::cout << "Report: " << written.string() << "\nPlease send this file back." << std::endl;
  }
  return report.promises_held() ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace
}  // namespace fieldcheck

int main() { return fieldcheck::run(); }
