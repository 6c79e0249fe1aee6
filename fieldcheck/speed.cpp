/*
 * Measures how long host accesses and sidecar requests take in documents of several sizes, and
 * reports the numbers as facts without judging them. For each size, measure_speed makes a document
 * and keeps it in scope while it times an almost empty script call, then the accesses inside the
 * host, then the sidecar's requests. The access times come from a script filled in by
 * access_script; the request times are taken on this side of the pipes by time_operations, which
 * starts a sidecar of its own.
 */
#include "speed.h"

#include <chrono>
#include <exception>
#include <string>
#include <utility>

#include "json/reader.h"
#include "json/writer.h"
#include "scratch_document.h"
#include "sidecar_process.h"

namespace fieldcheck {
namespace {

constexpr char kPart[] = "speed";
// Date counts whole milliseconds, too coarse for one access, so the access is repeated this often
// and the total divided.
constexpr int kRepeats = 1000;

// Times are taken inside the host with Date, so that the way there does not
// count; each result is milliseconds per access. N is the number of frames,
// LAST the last index, REPEATS how often one access is repeated.
constexpr std::string_view kAccessScript = R"js(
var frames = app.activeDocument.textFrames;
function per(count, body) {
  var t0 = new Date().getTime();
  body();
  return (new Date().getTime() - t0) / count;
}
var times = {};
times["length"] = per(REPEATS, function () { for (var i = 0; i < REPEATS; i++) frames.length; });
times["textFrames[0]"] = per(REPEATS, function () { for (var i = 0; i < REPEATS; i++) frames[0]; });
times["textFrames[LAST]"] = per(REPEATS, function () {
  for (var i = 0; i < REPEATS; i++) frames[LAST];
});
times["textFrames[i] for every i"] = per(N, function () { for (var i = 0; i < N; i++) frames[i]; });
times["contents, name and hidden of every frame (3 reads each)"] = per(N * 3, function () {
  for (var i = 0; i < N; i++) { var f = frames[i]; f.contents; f.name; f.hidden; }
});
return encode(times);
)js";

// Puts numbers in place of the script's capitalised names, inside its string keys too: with size
// 1000 the key textFrames[LAST] becomes textFrames[999], the key measure_speed looks up. Any other
// capital N added to the script would be replaced as well.
std::string access_script(int size) {
  std::string script(kAccessScript);
  const std::pair<std::string, std::string> values[] = {{"REPEATS", std::to_string(kRepeats)},
                                                        {"LAST", std::to_string(size - 1)},
                                                        {"N", std::to_string(size)}};
  for (const auto& [name, value] : values) {
    // The search starts again from the front after each replacement; it ends because the digits
    // put in contain none of the names.
    for (std::size_t at; (at = script.find(name)) != std::string::npos;) {
      script.replace(at, name.size(), value);
    }
  }
  return script;
}

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Milliseconds each sidecar operation took in this document, end to end
// through the pipes; the outcome of each is recorded too.
json::Value time_operations(const std::filesystem::path& sidecar, int size) {
  // Started before the first clock reading, so creating the process is not counted in the time for
  // capabilities.
  SidecarProcess process(sidecar);
  const std::string last = std::to_string(size);
  // The order matters: capture_selected_text follows select_range, so it runs after the last
  // frame's first five characters were selected. The edit replaces "Frame" with the same word, so
  // its text stays as it was. With 1000 frames the object id sent is "1000", although the script's
  // last index is 999.
  const std::pair<const char*, std::string> requests[] = {
      {"capabilities", R"({"id": 1, "method": "capabilities"})"},
      {"document_identity", R"({"id": 2, "method": "document_identity"})"},
      {"capture_document_frames", R"({"id": 3, "method": "capture_document_frames"})"},
      {"select_range (last frame)", R"({"id": 4, "method": "select_range", "objectId": ")" + last +
                                        R"(", "start": 0, "end": 5})"},
      {"capture_selected_text", R"({"id": 5, "method": "capture_selected_text"})"},
      {"replace_ranges (one guarded edit, last frame)",
       R"({"id": 6, "method": "replace_ranges", "items": [{"objectId": ")" + last +
           R"(", "start": 0, "end": 5, "expected": "Frame", "replacement": "Frame"}]})"},
  };
  json::Object times;
  for (const auto& [name, request] : requests) {
    const auto start = std::chrono::steady_clock::now();
    process.send_line(request);
    const auto reply = process.read_line(std::chrono::minutes(5));
    const double elapsed = milliseconds_since(start);
    bool ok = false;
    if (reply) {
      const json::Value parsed = json::parse(*reply);
      ok = parsed.find("ok") && parsed.find("ok")->is_bool() && parsed.find("ok")->as_bool();
    }
    times.emplace_back(name, json::object_of("ms", elapsed, "ok", ok));
    // After a timeout the reply could still arrive and be taken for the next request's, so the
    // remaining requests are dropped. The one that timed out is already recorded, with ok false.
    if (!reply) break;
  }
  process.finish(std::chrono::seconds(10));
  return times;
}

}  // namespace

void measure_speed(Report& report, Host& host, const std::vector<int>& sizes,
                   const std::filesystem::path& sidecar) {
  for (const int size : sizes) {
    const std::string label = std::to_string(size) + " frames";
    try {
      report.progress("making a scratch document of " + label + "...");
      auto start = std::chrono::steady_clock::now();
      CountedScratchDocument document(host, size);
      report.fact(kPart, label + ": making the document by script, ms", milliseconds_since(start));
      report.progress("timing host accesses in it...");
      start = std::chrono::steady_clock::now();
      // Gives the cost of the call itself, which the access times leave out because they are taken
      // inside the script.
      host.run("1");
      report.fact(kPart, label + ": one DoJavaScript call that does nothing, ms",
                  milliseconds_since(start));
      const json::Value accesses = host.run_json(access_script(size));
      report.fact(kPart, label + ": ms per host access", accesses);
      const json::Value* near = accesses.find("textFrames[0]");
      const json::Value* far = accesses.find("textFrames[" + std::to_string(size - 1) + "]");
      // A fast host can finish all the repeats within one tick of Date and give 0, so the ratio is
      // left out then. Otherwise 0.02 ms for the first frame and 0.4 ms for the last give 20.
      if (near && far && near->is_number() && far->is_number() && near->as_number() > 0) {
        report.fact(kPart, label + ": textFrames[last] takes this many times textFrames[0]",
                    far->as_number() / near->as_number());
      }
      report.progress("timing the sidecar's operations in it...");
      report.fact(kPart, label + ": sidecar operations", time_operations(sidecar, size));
    } catch (const std::exception& e) {
      // Caught inside the loop, so a failure at one size keeps the facts already reported for it
      // and lets the next size run.
      report.fact(kPart, label + ": could not be measured", e.what());
    }
  }
}

}  // namespace fieldcheck
