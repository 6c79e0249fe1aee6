/*
 * Takes one line to its reply, and may give memory back between steps.
 */
#include "stream/request_loop.h"

#include "stream/answer_line.h"

namespace sidecar {

bool RequestLoop::build_reply(std::optional<std::string_view> line) {
  LineAnswer answer(line, reply_, workspace_);
  // `line` may dangle from here on.
  memory_.line_read(lines_);
  answer.carry_out(adapter_);
  memory_.request_done();
  answer.write_reply();
  return answer.has_reply();
}

}  // namespace sidecar
