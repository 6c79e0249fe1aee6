// The inputs every benchmark shares, generated deterministically so that the
// C++ benchmarks, Python and RapidJSON all work on the same bytes.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

// The frames of a document of `frames` frames, each holding about
// `text_bytes` bytes of Vietnamese text with CRs (and a U+0003) inside, as
// the host's `encode` writes them: raw UTF-8, compact separators. With
// `Texts::raw`, each frame's text once, as getFrames sends it; with
// `Texts::raw_and_normalised`, also its `text`, as the sidecar hands the
// frames on: the codec benchmarks' corpus.
enum class Texts { raw, raw_and_normalised };
std::string capture_reply(std::size_t frames, std::size_t text_bytes, Texts texts);

// `requests` small request lines, each ending in LF: capabilities,
// document_identity and replace_ranges (one edit with short Vietnamese
// texts) in turn, numbered from 1.
std::string request_flood(std::size_t requests);

// The request line that asks for the capture, with its LF.
std::string capture_request();

}  // namespace bench
