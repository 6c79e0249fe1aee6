// Writes the benchmark inputs: write_inputs DIRECTORY FRAMES TEXT_BYTES REQUESTS
#include <cstdio>
#include <exception>
#include <string>

#include "bench_files.h"
#include "bench_inputs.h"

// Returns 2 for a wrong argument count and 1 for an exception, which includes std::stoul meeting a
// text that does not start with a number.
int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s DIRECTORY FRAMES TEXT_BYTES REQUESTS\n", argv[0]);
    return 2;
  }
  try {
    const std::string directory = argv[1];
    const std::size_t frames = std::stoul(argv[2]);
    const std::size_t text_bytes = std::stoul(argv[3]);
    bench::write_file(directory + "/" + bench::kCaptureReplyFile,
                      bench::capture_reply(frames, text_bytes, bench::Texts::raw_and_normalised));
    bench::write_file(directory + "/" + bench::kHostCaptureReplyFile,
                      bench::capture_reply(frames, text_bytes, bench::Texts::raw));
    // REQUESTS is converted here, after the two captures, so a bad value is noticed only once
    // those write_file calls have returned.
    bench::write_file(directory + "/" + bench::kFloodFile,
                      bench::request_flood(std::stoul(argv[4])));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
