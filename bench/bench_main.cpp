// Runs the benchmarks on the inputs in a directory written by write_inputs:
//   sidecar_bench --inputs=DIRECTORY [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "bench_files.h"
#include "loaded_inputs.h"

namespace bench {
namespace {

// Filled by main before the benchmarks run, and read by them through loaded_inputs().
LoadedInputs inputs;

// The lines are views into the text, which must outlive them unchanged. "a\nb\n" gives "a" and "b"
// with no empty line at the end; a last line without LF is kept too.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

const LoadedInputs& loaded_inputs() { return inputs; }

}  // namespace bench

int main(int argc, char** argv) {
  constexpr std::string_view kFlag = "--inputs=";
  std::string directory;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with(kFlag)) {
      directory = argv[i] + kFlag.size();
    } else {
      // The program's name stays first here, where Initialize expects it.
      rest.push_back(argv[i]);
    }
  }
  // Also catches "--inputs=" with nothing after it.
  if (directory.empty()) {
    std::fprintf(stderr, "usage: %s --inputs=DIRECTORY [benchmark flags]\n", argv[0]);
    return 2;
  }
  try {
    bench::inputs.capture_reply = bench::read_file(directory + "/" + bench::kCaptureReplyFile);
    bench::inputs.host_capture_reply =
        bench::read_file(directory + "/" + bench::kHostCaptureReplyFile);
    bench::inputs.flood = bench::read_file(directory + "/" + bench::kFloodFile);
    // Split only once the flood is in its final place, since the views point into that string.
    bench::inputs.flood_lines = bench::split_lines(bench::inputs.flood);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  // Initialize has taken out the flags it knows and lowered the count, so whatever remains besides
  // the program's name is a mistake.
  if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
