// The sidecar's stream loop over bytes in memory: input taken in the same
// 64 KiB reads as from standard input, each reply handed to `write` whole,
// as the process writes it to standard output. The reply buffer lives as
// long as the loop, as in the process.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "json/text_buffer.h"
#include "protocol/protocol.h"
#include "stream/answer_line.h"
#include "stream/line_splitter.h"
#include "stream/process_memory.h"

namespace bench {

class RequestStream {
 public:
  explicit RequestStream(HostAdapter& adapter) : adapter_(adapter) {}

  // Answers every request line of `input`, a whole stream up to its end.
  template <typename Write>
  void answer(std::string_view input, Write&& write) {
    constexpr std::size_t kReadSize = 1 << 16;
    LineSplitter lines;
    const auto answer = [&](std::optional<std::string_view> line) {
      if (answer_line(adapter_, line, reply_)) write(reply_.view());
      reply_.clear_keeping(kKeptReplyBytes);
      return true;
    };
    for (std::size_t at = 0; at < input.size(); at += kReadSize) {
      lines.push(input.substr(at, std::min(kReadSize, input.size() - at)), answer);
    }
    lines.finish(answer);
  }

 private:
  HostAdapter& adapter_;
  json::TextBuffer reply_;
};

}  // namespace bench
