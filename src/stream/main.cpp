#include "stream/main.h"

#include <vector>

#include "adapter/com_adapter.h"
#include "stream/leading_byte_order_mark.h"
#include "stream/process_memory.h"
#include "stream/request_loop.h"
#include "stream/standard_streams.h"

namespace sidecar {

int main() {
  prepare_standard_streams();
  keep_freed_memory();
  IllustratorComAdapter adapter;
  // Each reply is written, whole, before the next line is read; a closed
  // standard output ends the run quietly.
  RequestLoop loop(adapter);
  const auto push = [&](std::string_view bytes) { return loop.push(bytes, write_output); };
  std::vector<char> buffer(1 << 16);
  LeadingByteOrderMark mark;
  while (const std::size_t count = read_input(buffer.data(), buffer.size())) {
    if (!mark.push(std::string_view(buffer.data(), count), push)) return 0;
  }
  if (!mark.finish(push)) return 0;
  loop.finish(write_output);
  return 0;
}

}  // namespace sidecar
