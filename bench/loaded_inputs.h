// The inputs the benchmark run reads before any benchmark starts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct LoadedInputs {
  std::string capture_reply;                  // the frames as the sidecar hands them on
  std::string host_capture_reply;             // the frames as the host returns them
  std::string flood;                          // request lines, each ending in LF
  std::vector<std::string_view> flood_lines;  // the same lines without their LF
};

const LoadedInputs& loaded_inputs();

}  // namespace bench
