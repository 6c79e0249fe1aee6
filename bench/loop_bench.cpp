// The whole loop, bytes in to bytes out, with the real adapter on a fake
// host: the capture (the adapter parses the host's reply, the loop writes
// the client's), and the flood of small requests.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_inputs.h"
#include "com_adapter.h"
#include "fake_host.h"
#include "loaded_inputs.h"
#include "request_stream.h"

namespace {

void LoopCapture(benchmark::State& state) {
  IllustratorComAdapter adapter(
      std::make_shared<bench::FakeApplication>(bench::loaded_inputs().capture_reply));
  const std::string request = bench::capture_request();
  bench::RequestStream stream(adapter);
  std::size_t written = 0;
  stream.answer(request, [](std::string_view) {});  // see CaptureParse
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
  IllustratorComAdapter adapter(std::make_shared<bench::FakeApplication>("\"true\""));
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

}  // namespace

BENCHMARK(LoopCapture)->Unit(benchmark::kMillisecond);
BENCHMARK(LoopFlood)->Unit(benchmark::kMillisecond);
