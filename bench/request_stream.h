// The sidecar's stream loop over bytes in memory: input taken in the same
// 64 KiB reads as from standard input, each reply handed to `write` whole,
// as the process writes it to standard output. The loop, with its reply
// buffer and workspace, lives as long as the stream, as in the process.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "protocol/protocol.h"
#include "stream/request_loop.h"

namespace bench {

class RequestStream {
 public:
  explicit RequestStream(sidecar::HostAdapter& adapter) : loop_(adapter) {}

  // Answers every request line of `input`, a whole stream up to its end.
  template <typename Write>
  void answer(std::string_view input, Write&& write) {
    constexpr std::size_t kReadSize = 1 << 16;
    const auto write_reply = [&](std::string_view reply) {
      write(reply);
      return true;
    };
    for (std::size_t at = 0; at < input.size(); at += kReadSize) {
      loop_.push(input.substr(at, std::min(kReadSize, input.size() - at)), write_reply);
    }
    loop_.finish(write_reply);
  }

 private:
  sidecar::RequestLoop loop_;
};

}  // namespace bench
