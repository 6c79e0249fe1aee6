// illustrator-sidecar-check: tells a user whether the sidecar works with the
// Illustrator running beside it, and what that Illustrator does. It works in
// a scratch document of its own and writes a dated JSON report beside itself.
// Exit status 0 when every promise of the contract held, 1 when one broke, 2
// for a command line it does not take.
//
// It needs no options. --sizes=N,... sets the sizes of the speed part's
// documents (1000 and 5000 frames unless given), for a quicker run.
#include <algorithm>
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
#include "host_probes.h"
#include "json/writer.h"
#include "modal_dialog.h"
#include "platform.h"
#include "report.h"
#include "scratch_document.h"
#include "sidecar_checks.h"
#include "speed.h"

namespace fieldcheck {
namespace {

constexpr char kPart[] = "setup";

#ifdef _WIN32
constexpr char kSidecar[] = "illustrator-sidecar.exe";
#else
constexpr char kSidecar[] = "illustrator-sidecar";
#endif

// The expanded text must fit in 64 bytes with its terminating null: strftime returns 0 when it
// does not, which is not checked, and leaves the buffer's content unspecified.
std::string local_time(const char* format) {
  const std::time_t now = std::time(nullptr);
  char text[64];
  std::strftime(text, sizeof text, format, std::localtime(&now));
  return text;
}

// Beside the program; where that cannot be written (a read-only folder), in
// the current one.
std::filesystem::path write_report(const Report& report) {
  // The time in the name has no colons, which Windows does not allow in file names.
  const std::string name = "illustrator-sidecar-check-" + local_time("%Y-%m-%d-%H%M%S") + ".json";
  const std::string text = json::write(report.to_json()) + "\n";
  for (const std::filesystem::path& folder : {program_folder(), std::filesystem::current_path()}) {
    std::ofstream file(folder / name, std::ios::binary);
    // The flush pushes the buffered text out now, so that a write error counts against this folder
    // and the next one is tried. When both fail, the empty path tells the caller.
    if (file << text && file.flush()) return folder / name;
  }
  return {};
}

// Compares the whole lists, so a changed order breaks the promise just as a missing or an added
// document does.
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

struct Options {
  // Stays in force when no --sizes is given.
  std::vector<int> sizes{1000, 5000};
};

// nullopt for a command line it does not take.
std::optional<Options> read_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    constexpr std::string_view kSizes = "--sizes=";
    if (argument.substr(0, kSizes.size()) != kSizes) return std::nullopt;
    // A later --sizes replaces an earlier one as well as the defaults.
    options.sizes.clear();
    std::string list(argument.substr(kSizes.size()));
    // The `<=` gives an empty last piece its turn, so that "--sizes=" and a trailing comma are
    // refused. With "100," the first piece ends at 3 and `at` becomes 4, the list's size; the next
    // piece is empty. With "100,200" `at` ends at 8, past the size of 7, and the loop stops.
    for (std::size_t at = 0; at <= list.size();) {
      const std::size_t comma = std::min(list.find(',', at), list.size());
      const std::string size = list.substr(at, comma - at);
      // At most six digits keep std::stoi far from overflow, and the digit test stands before it,
      // so it never meets a text it would throw on.
      if (size.empty() || size.size() > 6 ||
          size.find_first_not_of("0123456789") != std::string::npos || std::stoi(size) == 0) {
        return std::nullopt;
      }
      options.sizes.push_back(std::stoi(size));
      at = comma + 1;
    }
  }
  return options;
}

void run_checks(Report& report, Host& host, const Options& options) {
  // Must be read before the scratch document exists, or that document would be expected again in
  // the comparison at the end.
  const std::vector<std::string> before = open_documents(host);
  json::Array names;
  for (const std::string& name : before) names.push_back(name);
  report.note("documents_open_before", std::move(names));
  {
    // Optional, so that the constructor can run inside the try while the document lives on after
    // it, up to the end of this block.
    std::optional<ScratchDocument> scratch;
    try {
      scratch.emplace(host);
      report.pass(kPart, "a scratch document can be made by script");
    } catch (const std::exception& e) {
      report.fail(kPart, "a scratch document can be made by script", e.what());
      // Without a scratch document nothing below may run, since the probes write into the active
      // document, which would then be one of the user's.
      return;
    }
    check_sidecar(report, host, *scratch, program_folder() / kSidecar);
    probe_host(report, host);
    std::string error;
    // Closed by an explicit call because the outcome is itself a promise to report.
    if (scratch->close(error)) {
      report.pass(kPart, "the scratch document closes without saving");
    } else {
      report.fail(kPart, "the scratch document closes without saving", error);
    }
  }
  // Stands outside the block, so the scratch document's object is already destroyed when the speed
  // part begins.
  measure_speed(report, host, options.sizes, program_folder() / kSidecar);
  probe_modal_dialog(report, host, program_folder() / kSidecar);
  check_documents_unchanged(report, host, before);
}

// Failures on the way to Illustrator or during the checks are turned into report entries, so the
// summary and the file are written in those cases too. The exit status depends on the promises
// alone, not on whether the file could be written.
int run(const Options& options) {
  prepare_console();
  std::cout
      << "illustrator-sidecar-check: does the sidecar work with the Illustrator running here?\n"
         "It works only in a new scratch document, which it closes without saving;\n"
         "your own documents are not touched.\n"
      << std::endl;
  Report report(std::cout);
  report.note("version", FIELD_CHECK_VERSION);
  report.note("started", local_time("%Y-%m-%d %H:%M:%S"));
  try {
    const automation::ObjectPtr application = automation::attach("Illustrator.Application");
    // A null pointer means that no running Illustrator was found; other failures arrive as
    // exceptions and get their own entry below.
    if (!application) {
      report.fail(kPart, "Illustrator is running (start it, then run this again)",
                  "no running Illustrator was found");
    } else {
      report.pass(kPart, "Illustrator is running and answers");
      Host host(application);
      run_checks(report, host, options);
    }
  } catch (const std::exception& e) {
    report.fail(kPart, "Illustrator answers the check's calls", e.what());
  }
  report.print_summary();
  const std::filesystem::path written = write_report(report);
  if (written.empty()) {
    std::cout << "The report could not be written." << std::endl;
  } else {
    std::cout << "Report: " << utf8_of(written) << "\nPlease send this file back." << std::endl;
  }
  // Waits only where the window would vanish with the program and a person is there to press
  // Enter; with redirected input it ends at once.
  if (console_closes_at_exit() && input_is_terminal()) {
    std::cout << "\nPress Enter to close this window." << std::flush;
    std::string ignored;
    std::getline(std::cin, ignored);
  }
  return report.promises_held() ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace
}  // namespace fieldcheck

int main(int argc, char** argv) {
  const auto options = fieldcheck::read_options(argc, argv);
  // A refused command line ends here, before Illustrator is contacted or a report is begun.
  if (!options) {
    std::cerr << "usage: illustrator-sidecar-check [--sizes=N,...]\n";
    return 2;
  }
  return fieldcheck::run(*options);
}
