// The JSON codec on the capture reply and on the request flood, beside
// RapidJSON's and simdjson's parsers on the same bytes, simdjson's with a
// hand-written writer doing the capture's whole job, and a plain copy of the
// bytes: the memory's own speed on this machine.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <simdjson.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "json/expansion_seam.h"
#include "json/plain_expansion.h"
#include "json/reader.h"
#include "json/text_buffer.h"
#include "json/utf8_validation.h"
#include "json/writer.h"
#include "loaded_inputs.h"
#include "simdjson_writer.h"
#include "stream/process_memory.h"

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

// The host's reply as the adapter receives it: a text of its own, which the
// check then keeps. Made outside the timed part.
std::string reply_untimed(benchmark::State& state) {
  state.PauseTiming();
  std::string reply = bench::loaded_inputs().capture_reply;
  state.ResumeTiming();
  return reply;
}

// The capture benchmarks run once before they are timed: the first run of
// each takes its memory from the system, page by page, and later runs reuse
// it, as the sidecar does from its second capture on.

// The sidecar's capture: the host's reply checked and kept as text, then
// written in the reply's form into the reply buffer kept from one request
// to the next. What Python's json.loads followed by json.dumps does.
void CaptureOnePass(benchmark::State& state) {
  json::TextBuffer out;
  json::write(json::parse_to_pass_on(bench::loaded_inputs().capture_reply, json::Encoding::wtf8),
              out);
  for (auto _ : state) {
    out.clear();
    json::Value frames = json::parse_to_pass_on(reply_untimed(state), json::Encoding::wtf8);
    json::write(frames, out);
    benchmark::DoNotOptimize(out.view().data());
    discard_untimed(state, frames);
  }
  state.counters["written_bytes"] = static_cast<double>(out.size());
  set_bytes(state, bench::loaded_inputs().capture_reply.size());
}

void CaptureCheck(benchmark::State& state) {
  for (auto _ : state) {
    json::Value frames = json::parse_to_pass_on(reply_untimed(state), json::Encoding::wtf8);
    benchmark::DoNotOptimize(frames);
    discard_untimed(state, frames);
  }
  set_bytes(state, bench::loaded_inputs().capture_reply.size());
}

void CaptureKeptTextWrite(benchmark::State& state) {
  const json::Value frames =
      json::parse_to_pass_on(bench::loaded_inputs().capture_reply, json::Encoding::wtf8);
  json::TextBuffer out;
  json::write(frames, out);
  for (auto _ : state) {
    out.clear();
    json::write(frames, out);
    benchmark::DoNotOptimize(out.view().data());
  }
  set_bytes(state, bench::loaded_inputs().capture_reply.size());
}

// The check and the writing with each way the processor offers (the
// argument: 0 a character at a time, 1 SSE2, 2 AVX2, 3 AVX-512), to show
// what each width gives; the sidecar uses the widest.
class WayInUse {
 public:
  explicit WayInUse(benchmark::State& state)
      : forced_(usable(state, static_cast<json::detail::Expansion>(state.range(0)))) {}

 private:
  static json::detail::Expansion usable(benchmark::State& state, json::detail::Expansion way) {
    if (json::detail::can_expand(way)) return way;
    state.SkipWithError("not on this processor");
    return json::detail::expansion_in_use();
  }

  json::detail::ForcedExpansion forced_;
};

void CaptureCheckByWay(benchmark::State& state) {
  const WayInUse way(state);
  CaptureCheck(state);
}

void CaptureKeptTextWriteByWay(benchmark::State& state) {
  const WayInUse way(state);
  CaptureKeptTextWrite(state);
}

// The check's UTF-8 pass alone, on the host's reply, with each way (the
// argument: 0 a character at a time, 1 16 bytes, 2 32 bytes, 3 64 bytes).
void Utf8CheckByWay(benchmark::State& state) {
  const auto way = static_cast<json::detail::Utf8Check>(state.range(0));
  if (!json::detail::can_check_utf8(way)) {
    state.SkipWithError("not on this processor");
    return;
  }
  const std::string& reply = bench::loaded_inputs().capture_reply;
  const auto* bytes = reinterpret_cast<const unsigned char*>(reply.data());
  for (auto _ : state) {
    if (!json::detail::is_valid_utf8(way, bytes, reply.size())) state.SkipWithError("refused");
  }
  set_bytes(state, reply.size());
}

// Values built from the capture, their stacks kept from one parse to the
// next, as a reader that parses many texts keeps them.
constexpr std::size_t kParseRoom = std::size_t{1} << 20;

// The value tree's way, as the capture went before the text was kept:
// parsed into values, then each value written.
void CaptureParse(benchmark::State& state) {
  const std::string& reply = bench::loaded_inputs().capture_reply;
  json::Workspace workspace(kParseRoom);
  benchmark::DoNotOptimize(json::parse(reply, json::Encoding::utf8, workspace));
  for (auto _ : state) {
    json::Value value = json::parse(reply, json::Encoding::utf8, workspace);
    benchmark::DoNotOptimize(value);
    discard_untimed(state, value);
  }
  set_bytes(state, reply.size());
}

void CaptureTreeWrite(benchmark::State& state) {
  const json::Value value = json::parse(bench::loaded_inputs().capture_reply);
  json::TextBuffer out;
  json::Workspace workspace(kParseRoom);
  json::write(value, out, workspace);
  for (auto _ : state) {
    out.clear();
    json::write(value, out, workspace);
    benchmark::DoNotOptimize(out.view().data());
  }
  state.counters["written_bytes"] = static_cast<double>(out.size());
}

void CaptureTreeParseWrite(benchmark::State& state) {
  const std::string& reply = bench::loaded_inputs().capture_reply;
  json::TextBuffer out;
  json::Workspace workspace(kParseRoom);
  json::write(json::parse(reply, json::Encoding::utf8, workspace), out, workspace);
  for (auto _ : state) {
    out.clear();
    json::Value value = json::parse(reply, json::Encoding::utf8, workspace);
    json::write(value, out, workspace);
    benchmark::DoNotOptimize(out.view().data());
    discard_untimed(state, value);
  }
  set_bytes(state, reply.size());
}

// The memory's speed: the host's reply copied into a buffer kept from one
// run to the next.
void CaptureMemoryCopy(benchmark::State& state) {
  const std::string& reply = bench::loaded_inputs().capture_reply;
  std::unique_ptr<char[]> copy(new char[reply.size()]);
  std::memcpy(copy.get(), reply.data(), reply.size());
  for (auto _ : state) {
    std::memcpy(copy.get(), reply.data(), reply.size());
    benchmark::DoNotOptimize(copy.get());
    benchmark::ClobberMemory();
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

// simdjson's parser keeps its memory from one parse to the next by design.
void SimdjsonCaptureParse(benchmark::State& state) {
  const simdjson::padded_string reply(bench::loaded_inputs().capture_reply);
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(reply).get(root) != simdjson::SUCCESS) {
    state.SkipWithError("simdjson refused the capture");
    return;
  }
  for (auto _ : state) {
    if (parser.parse(reply).get(root) != simdjson::SUCCESS) state.SkipWithError("refused");
    benchmark::DoNotOptimize(root);
  }
  set_bytes(state, reply.size());
}

void SimdjsonCaptureReencode(benchmark::State& state) {
  const simdjson::padded_string reply(bench::loaded_inputs().capture_reply);
  simdjson::dom::parser parser;
  json::TextBuffer out;
  if (!bench::simdjson_reencode(parser, reply, out)) {
    state.SkipWithError("simdjson refused the capture");
    return;
  }
  for (auto _ : state) {
    out.clear();
    if (!bench::simdjson_reencode(parser, reply, out)) state.SkipWithError("refused");
    benchmark::DoNotOptimize(out.view().data());
  }
  state.counters["written_bytes"] = static_cast<double>(out.size());
  set_bytes(state, reply.size());
}

// The flood's reading and writing share one workspace, as the loop's do.
void FloodParse(benchmark::State& state) {
  const auto& lines = bench::loaded_inputs().flood_lines;
  json::Workspace workspace(sidecar::kKeptWorkspaceBytes);
  for (auto _ : state) {
    for (std::string_view line : lines) {
      benchmark::DoNotOptimize(json::parse(line, json::Encoding::utf8, workspace));
    }
  }
  set_items(state, lines.size());
}

void FloodParseWrite(benchmark::State& state) {
  const auto& lines = bench::loaded_inputs().flood_lines;
  json::TextBuffer out;
  json::Workspace workspace(sidecar::kKeptWorkspaceBytes);
  for (auto _ : state) {
    for (std::string_view line : lines) {
      out.clear();
      json::write(json::parse(line, json::Encoding::utf8, workspace), out, workspace);
      benchmark::DoNotOptimize(out.view().data());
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

BENCHMARK(CaptureOnePass)->Unit(benchmark::kMillisecond);
BENCHMARK(CaptureCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(CaptureKeptTextWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(CaptureCheckByWay)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(CaptureKeptTextWriteByWay)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf8CheckByWay)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(CaptureParse)->Unit(benchmark::kMillisecond);
BENCHMARK(CaptureTreeWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(CaptureTreeParseWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(CaptureMemoryCopy)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RapidJsonCaptureParse, rapidjson::kParseDefaultFlags)
    ->Name("RapidJsonCaptureParse")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RapidJsonCaptureParse, rapidjson::kParseValidateEncodingFlag)
    ->Name("RapidJsonCaptureParseValidating")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SimdjsonCaptureParse)->Unit(benchmark::kMillisecond);
BENCHMARK(SimdjsonCaptureReencode)->Unit(benchmark::kMillisecond);
BENCHMARK(FloodParse)->Unit(benchmark::kMillisecond);
BENCHMARK(FloodParseWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(RapidJsonFloodParse)->Unit(benchmark::kMillisecond);
