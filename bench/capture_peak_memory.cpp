// Peak memory of one capture through the whole loop, in a process of its own:
//   capture_peak_memory CAPTURE_REPLY_FILE
// The fake host hands over the reply read from the file, the loop answers
// one capture request, and the reply line is written to /dev/null. Prints
// one JSON object with the sizes and the process's peak resident set.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "adapter/com_adapter.h"
#include "bench_files.h"
#include "bench_inputs.h"
#include "fake_host.h"
#include "request_stream.h"

namespace {

long long peak_rss_bytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<long long>(usage.ru_maxrss) * 1024;  // Linux counts KiB
}

// The resident set now, which can be below the peak so far.
long long current_rss_bytes() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0;
  long long resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CAPTURE_REPLY_FILE\n", argv[0]);
    return 2;
  }
  try {
    std::string host_reply = bench::read_file(argv[1]);
    const std::size_t host_reply_bytes = host_reply.size();
    auto host = std::make_shared<bench::FakeApplication>(std::move(host_reply));
    host->hand_over_once();
    sidecar::IllustratorComAdapter adapter(host);
    const long long before = current_rss_bytes();

    std::ofstream sink("/dev/null", std::ios::binary);
    std::size_t client_reply_bytes = 0;
    bench::RequestStream(adapter).answer(bench::capture_request(), [&](std::string_view reply) {
      sink.write(reply.data(), static_cast<std::streamsize>(reply.size()));
      client_reply_bytes += reply.size();
      // A reply that is an error would measure the wrong path.
      if (!reply.starts_with(R"({"id": 1, "ok": true,)"))
        throw std::runtime_error("the capture failed");
    });
    std::printf(
        "{\"host_reply_bytes\": %zu, \"client_reply_bytes\": %zu, \"rss_before_bytes\": %lld, "
        "\"peak_rss_bytes\": %lld}\n",
        host_reply_bytes, client_reply_bytes, before, peak_rss_bytes());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
