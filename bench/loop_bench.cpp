// The whole loop, bytes in to bytes out, with the real adapter on a fake
// host: the capture (the adapter parses the host's reply, the loop writes
// the client's), and the flood of small requests.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "adapter/com_adapter.h"
#include "bench_inputs.h"
#include "fake_host.h"
#include "loaded_inputs.h"
#include "request_stream.h"
#include "stream/line_splitter.h"

namespace {

constexpr std::string_view kSucceeded = R"({"id": 1, "ok": true,)";

void LoopCapture(benchmark::State& state) {
  sidecar::IllustratorComAdapter adapter(
      std::make_shared<bench::FakeApplication>(bench::loaded_inputs().host_capture_reply));
  const std::string request = bench::capture_request();
  bench::RequestStream stream(adapter);
  std::size_t written = 0;
  // A reply that is an error would time the wrong path.
  stream.answer(request, [&](std::string_view reply) {  // see CaptureParse
    if (!reply.starts_with(kSucceeded)) state.SkipWithError("the capture failed");
  });
  for (auto _ : state) {
    written = 0;
    stream.answer(request, [&](std::string_view reply) {
      benchmark::DoNotOptimize(reply.data());
      written += reply.size();
    });
  }
  state.counters["reply_bytes"] = static_cast<double>(written);
}

void LoopFlood(benchmark::State& state) {
  // Only replace_ranges runs a script in the flood: its reply is the text
  // "true", encoded.
  sidecar::IllustratorComAdapter adapter(std::make_shared<bench::FakeApplication>("\"true\""));
  const std::string& flood = bench::loaded_inputs().flood;
  const std::size_t requests = bench::loaded_inputs().flood_lines.size();
  bench::RequestStream stream(adapter);
  std::size_t written = 0;
  for (auto _ : state) {
    written = 0;
    stream.answer(flood, [&](std::string_view reply) {
      benchmark::DoNotOptimize(reply.data());
      written += reply.size();
    });
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * requests));
  state.counters["reply_bytes"] = static_cast<double>(written);
}

// A file descriptor that takes whatever is written, for the loops that
// write each reply with one system call, as the process must.
class Sink {
 public:
  Sink() : fd_(::open("/dev/null", O_WRONLY)) {}
  ~Sink() { ::close(fd_); }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  void write(std::string_view bytes) const {
    benchmark::DoNotOptimize(::write(fd_, bytes.data(), bytes.size()));
  }

 private:
  int fd_;
};

void LoopFloodWritten(benchmark::State& state) {
  sidecar::IllustratorComAdapter adapter(std::make_shared<bench::FakeApplication>("\"true\""));
  const std::string& flood = bench::loaded_inputs().flood;
  bench::RequestStream stream(adapter);
  const Sink sink;
  for (auto _ : state) {
    stream.answer(flood, [&](std::string_view reply) { sink.write(reply); });
  }
  state.SetItemsProcessed(
      static_cast<std::int64_t>(state.iterations() * bench::loaded_inputs().flood_lines.size()));
}

// The floor for the same stream: the same reads and line splitting, and one
// fixed reply written per line, reading nothing of the line.
void FixedReplyFlood(benchmark::State& state) {
  constexpr std::string_view kReply =
      R"({"id": 1, "ok": true, "result": {"supports_focus": true, "supports_quick_fix": true, )"
      R"("supports_bulk_quick_fix": true, "supports_text_flags": true}})"
      "\r\n";
  constexpr std::size_t kReadSize = 1 << 16;
  const std::string& flood = bench::loaded_inputs().flood;
  const Sink sink;
  for (auto _ : state) {
    sidecar::LineSplitter lines;
    const auto answer = [&](std::optional<std::string_view> line) {
      if (!line || !line->empty()) sink.write(kReply);
      return true;
    };
    for (std::size_t at = 0; at < flood.size(); at += kReadSize) {
      lines.push(std::string_view(flood).substr(at, kReadSize), answer);
    }
    lines.finish(answer);
  }
  state.SetItemsProcessed(
      static_cast<std::int64_t>(state.iterations() * bench::loaded_inputs().flood_lines.size()));
}

}  // namespace

BENCHMARK(LoopCapture)->Unit(benchmark::kMillisecond);
BENCHMARK(LoopFlood)->Unit(benchmark::kMillisecond);
BENCHMARK(LoopFloodWritten)->Unit(benchmark::kMillisecond);
BENCHMARK(FixedReplyFlood)->Unit(benchmark::kMillisecond);
