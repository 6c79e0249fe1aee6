#include "stream/main.h"

#include <optional>
#include <vector>

#include "adapter/com_adapter.h"
#include "stream/answer_line.h"
#include "stream/leading_byte_order_mark.h"
#include "stream/line_splitter.h"
#include "stream/process_memory.h"
#include "stream/standard_streams.h"

namespace sidecar {

int main() {
  prepare_standard_streams();
  keep_freed_memory();
  IllustratorComAdapter adapter;

  std::vector<char> buffer(1 << 16);
  LineSplitter lines;
  json::TextBuffer reply;
  // Each reply is written, whole, before the next line is read; a closed
  // standard output ends the run quietly.
  // Once a large line has been read, and once a large reply has been
  // written, their memory goes back to the system. So does the free memory
  // below a reply buffer that grew: what the request freed there, under
  // the kept buffer, could not go back on its own.
  const auto line_read = [&] {
    if (lines.release_line()) give_back_freed_memory();
  };
  const auto answer = [&](std::optional<std::string_view> line) {
    const std::size_t room = reply.capacity();
    const bool go_on = !answer_line(adapter, line, reply, line_read) || write_output(reply.view());
    const bool grew = reply.capacity() > room;
    if (reply.clear_keeping(kKeptReplyBytes) || grew) give_back_freed_memory();
    return go_on;
  };
  const auto split = [&](std::string_view bytes) { return lines.push(bytes, answer); };
  LeadingByteOrderMark mark;
  while (const std::size_t count = read_input(buffer.data(), buffer.size())) {
    if (!mark.push(std::string_view(buffer.data(), count), split)) return 0;
  }
  if (!mark.finish(split)) return 0;
  lines.finish(answer);
  return 0;
}

}  // namespace sidecar
