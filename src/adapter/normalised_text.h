// A captured text as the client reads it in `text`: Illustrator's paragraph
// ends (CR) and forced line breaks (U+0003) become LF, one character for one,
// so every position stays where it was. The scripts send each text once, as
// Illustrator holds it; the sidecar derives this form.
#pragma once

#include <string>
#include <string_view>

namespace sidecar {

// Changes `text` (WTF-8) in place.
void normalise_line_ends(std::string& text);

// The frames of capture_document_frames as the script writes them, a JSON
// array of objects, with a member `text` added right after each `rawText`:
// that text normalised, as a JSON string. The caller checks the text's
// encoding first (json::check_encoding), which the walk relies on. Throws
// json::ParseError when the text is not JSON (in which CR and U+0003 can
// only stand escaped).
std::string with_normalised_texts(std::string_view frames);

}  // namespace sidecar
