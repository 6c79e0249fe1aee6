// The inputs every benchmark shares, generated deterministically so that the
// C++ benchmarks, Python and RapidJSON all work on the same bytes.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

// The reply getFrames gives through the host's `encode` for a document of
// `frames` frames, each holding about `text_bytes` bytes of Vietnamese text
// with CRs (and a U+0003) inside: raw UTF-8, compact separators.
std::string capture_reply(std::size_t frames, std::size_t text_bytes);

// `requests` small request lines, each ending in LF: capabilities,
// document_identity and replace_ranges (one edit with short Vietnamese
// texts) in turn, numbered from 1.
std::string request_flood(std::size_t requests);

// The request line that asks for the capture, with its LF.
std::string capture_request();

}  // namespace bench
