// The host's control channel: one JSON command per line on standard input,
// one reply line per command on standard output, written at once. Blank lines
// are skipped and a CR before the LF is dropped, so Windows line ends work.
#pragma once

#include <string_view>

#include "host.h"
#include "wire/line_buffer.h"

namespace standin::posix_door {

class ControlChannel {
 public:
  ControlChannel(int input, int output);

  int input() const { return input_; }

  // Writes one line (`line` ends without its LF); false when output failed.
  bool write_line(std::string_view line);

  enum class State { open, ended, failed };
  // Reads what is waiting and answers every whole command. `ended` when
  // input has ended, output is gone or a command asked the host to quit;
  // `failed` (with a message on standard error) when a command cannot be
  // read or answered.
  State on_ready(Host& host);

 private:
  State answer_waiting(Host& host);

  int input_;
  int output_;
  wire::LineBuffer incoming_;
};

}  // namespace standin::posix_door
