// The sidecar's stream loop over bytes as they come: lines split, each
// answered in turn, its reply handed to `write` whole before the next line
// is read. What it keeps from one line to the next (the unfinished line, the
// reply buffer, the codec's workspace) it owns, and it gives back the rest
// as the memory policy says.
#pragma once

#include <optional>
#include <string_view>

#include "json/text_buffer.h"
#include "json/workspace.h"
#include "protocol/protocol.h"
#include "stream/line_splitter.h"
#include "stream/process_memory.h"

namespace sidecar {

class RequestLoop {
 public:
  explicit RequestLoop(HostAdapter& adapter) : adapter_(adapter) {}

  // The next bytes of the input; `write(reply)` writes each reply, and
  // returns false when it could not, which ends the loop. False once the
  // loop has ended.
  template <typename Write>
  bool push(std::string_view bytes, Write&& write) {
    return lines_.push(bytes,
                       [&](std::optional<std::string_view> line) { return answer(line, write); });
  }
  // End of input: a last line without a line end is answered too.
  template <typename Write>
  bool finish(Write&& write) {
    return lines_.finish([&](std::optional<std::string_view> line) { return answer(line, write); });
  }

 private:
  template <typename Write>
  bool answer(std::optional<std::string_view> line, Write& write) {
    const bool go_on = !build_reply(line) || write(reply_.view());
    memory_.reply_written(reply_, workspace_);
    return go_on;
  }
  // Puts the reply to `line` in reply_; false for a blank line.
  bool build_reply(std::optional<std::string_view> line);

  HostAdapter& adapter_;
  LineSplitter lines_;
  json::TextBuffer reply_;
  json::Workspace workspace_{kKeptWorkspaceBytes};
  RequestMemory memory_;
};

}  // namespace sidecar
