// Long texts through the stand-in wire: a script of about 20 MB and a reply of
// about 30 MB, first through the codec alone, then through a real
// illustrator-standin process and the sidecar's automation backend.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "automation/automation.h"
#include "json/writer.h"
#include "standin_process.h"
#include "wire/message_reader.h"
#include "wire/wire.h"

namespace {

// Vietnamese letters, ASCII and an astral character: every kind of escape.
std::string text_of_size(std::size_t bytes) {
  const std::string piece = "Vi\xE1\xBB\x87t x \xF0\x9F\x98\x80 ";
  std::string text;
  text.reserve(bytes + piece.size());
  while (text.size() < bytes) text += piece;
  return text;
}

void WireRequestRoundTrip(benchmark::State& state) {
  const std::string script = text_of_size(20u << 20);
  for (auto _ : state) {
    standin::wire::Outgoing message = standin::wire::write_request(
        1, {0, "DoJavaScript", std::vector<standin::wire::ValueView>{script}});
    // The bytes as they cross the socket, cut by the reader that receives them.
    standin::wire::MessageReader reader;
    std::string_view bytes[] = {message.header, message.blocks[0], "\n"};
    for (std::string_view piece : bytes) {
      while (!piece.empty()) {
        const std::span<char> space = reader.free_space();
        const std::size_t n = std::min(space.size(), piece.size());
        std::memcpy(space.data(), piece.data(), n);
        reader.commit(n);
        piece.remove_prefix(n);
      }
    }
    benchmark::DoNotOptimize(standin::wire::read_request(std::move(*reader.next())));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
}
BENCHMARK(WireRequestRoundTrip)->Unit(benchmark::kMillisecond);

// DoJavaScript with a 20 MB script whose result is 30 MB.
void HostRoundTrip(benchmark::State& state) {
  const standin_test::TemporaryDirectory runtime;
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  const std::string document =
      runtime.write_file("document.json", json::write(json::Object{{"name", "bench.ai"}}));
  standin_test::StandinProcess host({document}, runtime.path() + "/stderr.txt");
  if (!host.wait_ready()) {
    state.SkipWithError("the host did not start");
    return;
  }
  const automation::ObjectPtr app = automation::attach("Illustrator.Application");
  const std::string literal = text_of_size(20u << 20);
  const std::string script = "var s = '" + literal + "'; s + s.substring(0, s.length / 2)";
  for (auto _ : state) {
    benchmark::DoNotOptimize(app->call("DoJavaScript", {script}));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
}
BENCHMARK(HostRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
