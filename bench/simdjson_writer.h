// The capture done with simdjson's parser and a plain hand-written writer of
// the reply's form, as another program would do the same job: a peer for
// the benchmarks only.
#pragma once

#include <simdjson.h>

#include "json/text_buffer.h"

namespace bench {

// Parses `host_reply` (padded as simdjson needs) and appends the reply's
// form of its value to `out`, written a character at a time through a
// cursor into room claimed once; false when simdjson refuses the text.
bool simdjson_reencode(simdjson::dom::parser& parser, const simdjson::padded_string& host_reply,
                       json::TextBuffer& out);

}  // namespace bench
