// Fuzzes the JSON reader against the writer: whatever the reader accepts is
// written as one line of printable ASCII, and that line reads back to the
// same value and writes again to the same line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "json/reader.h"
#include "json/writer.h"
#include "require.h"
#include "same_value.h"

namespace {

bool is_printable_ascii(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  json::Value value;
  try {
    value = json::parse(text);
  } catch (const json::ParseError&) {
    return 0;
  }
  // Every string the reader makes is WTF-8, so writing cannot fail.
  const std::string written = json::write(value);
  require(is_printable_ascii(written), "the writer's output is one line of printable ASCII");
  const json::Value again = json::parse(written);
  require(same_value(value, again), "the written text reads back to the same value");
  require(json::write(again) == written, "writing the re-read value gives the same text");
  return 0;
}
