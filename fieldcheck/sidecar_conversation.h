// One sidecar child process and the requests sent to it, with what every
// reply line must be: one line of ASCII ending in CR LF, its members in the
// contract's order.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "json/value.h"
#include "report.h"
#include "sidecar_process.h"

namespace fieldcheck {

class SidecarConversation {
 public:
  SidecarConversation(const std::filesystem::path& program, Report& report);

  // Sends the request with the next id; its reply, parsed. Throws
  // ProcessError when no reply comes within a minute or the sidecar ended.
  json::Value ask(json::Object request);
  // Sends a line as it is and reads one reply line.
  json::Value ask_line(const std::string& line);
  // Reports how every reply line was written, then closes the sidecar's
  // input: it must end with status 0 and have written nothing to standard
  // error.
  void finish();

 private:
  json::Value read_reply(const std::string& sent);

  Report& report_;
  SidecarProcess process_;
  std::int64_t next_id_ = 1;
  std::size_t replies_ = 0;
  std::vector<std::string> malformed_;  // what was wrong with a reply line
};

}  // namespace fieldcheck
