/*
 * Asks a person to open a modal dialog in the host, then measures how two calls fare meanwhile:
 * one made directly and one made through a fresh sidecar process. The steps follow one another and
 * share a single start time, set anew for each. Whatever the calls do ends up as a fact, while a
 * missing person or a refusal is recorded as a skip.
 */
#include "modal_dialog.h"

#include <chrono>
#include <exception>
#include <iostream>
#include <string>

#include "json/reader.h"
#include "platform.h"
#include "sidecar_process.h"

namespace fieldcheck {
namespace {

constexpr char kPart[] = "dialog";

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// The person's answer; "s" (or the end of input) means skip.
bool person_agrees(const std::string& question) {
  std::cout << "\n" << question << "\n> " << std::flush;
  std::string answer;
  // The end of input must not count as Enter: it leaves an empty answer, which would pass for
  // consent.
  if (!std::getline(std::cin, answer)) {
    std::cout << std::endl;
    return false;
  }
  return answer != "s" && answer != "S";
}

}  // namespace

void probe_modal_dialog(Report& report, Host& host, const std::filesystem::path& sidecar) {
  const std::string step = "a call while a modal dialog is open";
  if (!input_is_terminal()) {
    report.skip(kPart, step, "no one to ask: standard input is not a console");
    return;
  }
  if (!person_agrees("Last, and optional: open a modal dialog in Illustrator (for example\n"
                     "Edit > Preferences > General), leave it open, come back here and press\n"
                     "Enter. To skip this, type s and press Enter.")) {
    report.skip(kPart, step, "skipped by the person running the check");
    return;
  }
  report.progress("calling Illustrator while the dialog is open (up to about 5 s)...");
  auto start = std::chrono::steady_clock::now();
  try {
    host.run("1");
    report.fact(
        kPart, "a DoJavaScript call during the dialog",
        json::object_of("outcome", "answered (held until then)", "ms", milliseconds_since(start)));
  } catch (const automation::Busy& e) {
    // Busy has its own handler ahead of the general one, so that a refusal for the whole wait is
    // told apart from other failures.
    report.fact(kPart, "a DoJavaScript call during the dialog",
                json::object_of("outcome", "refused as busy for the whole wait", "error", e.what(),
                                "ms", milliseconds_since(start)));
  } catch (const std::exception& e) {
    report.fact(
        kPart, "a DoJavaScript call during the dialog",
        json::object_of("outcome", "failed", "error", e.what(), "ms", milliseconds_since(start)));
  }
  report.progress("asking the sidecar while the dialog is open...");
  try {
    SidecarProcess process(sidecar);
    // Set again once the process object exists, so that the time spent constructing it is not
    // counted in the reply's.
    start = std::chrono::steady_clock::now();
    process.send_line(R"({"id": 1, "method": "document_identity"})");
    const auto reply = process.read_line(std::chrono::minutes(2));
    // An empty reply stands for no line within the two minutes, and is reported as a text in the
    // reply's place.
    report.fact(kPart, "the sidecar's document_identity during the dialog",
                json::object_of("reply", reply ? json::parse(*reply) : json::Value("none in 2 min"),
                                "ms", milliseconds_since(start)));
    process.finish(std::chrono::seconds(10));
  } catch (const std::exception& e) {
    report.fact(kPart, "the sidecar's document_identity during the dialog",
                json::object_of("error", e.what()));
  }
  // Holds the check until the person confirms, because the caller goes on to list the open
  // documents, which again needs an answer from the host.
  std::cout << "\nThank you: close the dialog in Illustrator now, then press Enter." << std::flush;
  std::string ignored;
  std::getline(std::cin, ignored);
}

}  // namespace fieldcheck
