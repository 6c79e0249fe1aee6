// The JSON reader and writer on the capture reply and on the request flood,
// beside RapidJSON's parser on the same bytes.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <string>

#include "json/reader.h"
#include "json/writer.h"
#include "loaded_inputs.h"

namespace {

void set_bytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void set_items(benchmark::State& state, std::size_t items) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * items));
}

// Lets go of a parsed capture outside the timed part, as Python's timings
// leave out freeing what json.loads made.
template <typename Value>
void discard_untimed(benchmark::State& state, Value& value) {
  state.PauseTiming();
  value = Value();
  state.ResumeTiming();
}

// The capture benchmarks run once before they are timed: the first run of
// each takes its memory from the system, page by page, and later runs reuse
// it, as the sidecar does from its second capture on.
void CaptureParse(benchmark::State& state) {
  const std::string& reply = bench::loaded_inputs().capture_reply;
  benchmark::DoNotOptimize(json::parse(reply));
  for (auto _ : state) {
    json::Value value = json::parse(reply);
    benchmark::DoNotOptimize(value);
    discard_untimed(state, value);
  }
  set_bytes(state, reply.size());
}

void CaptureWrite(benchmark::State& state) {
  const json::Value value = json::parse(bench::loaded_inputs().capture_reply);
  std::string out;
  json::write(value, out);
  for (auto _ : state) {
    out.clear();
    json::write(value, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["written_bytes"] = static_cast<double>(out.size());
}

// What Python's json.loads followed by json.dumps does; the text is written
// into a buffer kept from one run to the next, as the sidecar keeps its
// reply buffer.
void CaptureParseWrite(benchmark::State& state) {
  const std::string& reply = bench::loaded_inputs().capture_reply;
  std::string out;
  json::write(json::parse(reply), out);
  for (auto _ : state) {
    out.clear();
    json::Value value = json::parse(reply);
    json::write(value, out);
    benchmark::DoNotOptimize(out.data());
    discard_untimed(state, value);
  }
  set_bytes(state, reply.size());
}

template <unsigned kFlags>
void RapidJsonCaptureParse(benchmark::State& state) {
  const std::string& reply = bench::loaded_inputs().capture_reply;
  rapidjson::Document().Parse<kFlags>(reply.data(), reply.size());
  for (auto _ : state) {
    auto document = std::make_unique<rapidjson::Document>();
    document->Parse<kFlags>(reply.data(), reply.size());
    if (document->HasParseError()) state.SkipWithError("RapidJSON refused the capture");
    benchmark::DoNotOptimize(*document);
    discard_untimed(state, document);
  }
  set_bytes(state, reply.size());
}

void FloodParse(benchmark::State& state) {
  const auto& lines = bench::loaded_inputs().flood_lines;
  for (auto _ : state) {
    for (std::string_view line : lines) benchmark::DoNotOptimize(json::parse(line));
  }
  set_items(state, lines.size());
}

void FloodParseWrite(benchmark::State& state) {
  const auto& lines = bench::loaded_inputs().flood_lines;
  std::string out;
  for (auto _ : state) {
    for (std::string_view line : lines) {
      out.clear();
      json::write(json::parse(line), out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  set_items(state, lines.size());
}

void RapidJsonFloodParse(benchmark::State& state) {
  const auto& lines = bench::loaded_inputs().flood_lines;
  for (auto _ : state) {
    for (std::string_view line : lines) {
      rapidjson::Document document;
      document.Parse(line.data(), line.size());
      benchmark::DoNotOptimize(document);
    }
  }
  set_items(state, lines.size());
}

}  // namespace

BENCHMARK(CaptureParse)->Unit(benchmark::kMillisecond);
BENCHMARK(CaptureWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(CaptureParseWrite)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RapidJsonCaptureParse, rapidjson::kParseDefaultFlags)
    ->Name("RapidJsonCaptureParse")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RapidJsonCaptureParse, rapidjson::kParseValidateEncodingFlag)
    ->Name("RapidJsonCaptureParseValidating")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FloodParse)->Unit(benchmark::kMillisecond);
BENCHMARK(FloodParseWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(RapidJsonFloodParse)->Unit(benchmark::kMillisecond);
