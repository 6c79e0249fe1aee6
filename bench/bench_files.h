// The benchmark inputs as files, written once per run so that every
// competitor reads the same bytes.
#pragma once

#include <string>

namespace bench {

inline constexpr const char* kCaptureReplyFile = "capture_reply.json";
inline constexpr const char* kHostCaptureReplyFile = "host_capture_reply.json";
inline constexpr const char* kFloodFile = "flood.jsonl";

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

}  // namespace bench
