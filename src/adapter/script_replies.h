// How each operation reads its script's reply, the text `encode` wrote in
// Illustrator: one function per rule, named for what the reply must be.
// Whatever does not follow its rule fails as an unexpected reply
// (std::runtime_error, answered as internal_error), never as a success.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/value.h"

namespace sidecar {

// Fails the request: Illustrator's reply to `operation` does not follow its
// rule. `reply`, when given, is named in the message as it came.
[[noreturn]] void unexpected_reply(std::string_view operation,
                                   std::optional<std::string_view> reply = std::nullopt);

// capture_document_frames: a JSON array (WTF-8, as the host's texts may
// hold lone surrogates), each `rawText` followed by the `text` the client
// reads (normalised_text.h), kept as the host's text to be written into the
// reply. Throws json::ParseError when it is not JSON.
json::Value frames_array(std::string reply);

// capture_selected_text (and locate_selection, `operation`): the
// selection's object, or nullopt for the text null (nothing is selected).
// Throws json::ParseError when it is not JSON.
std::optional<json::Value> selection_object_or_null(std::string_view reply,
                                                    std::string_view operation);

// apply_edits: an object whose `replaced` is a whole number and whose
// `results` is an array; those two, taken out of it.
struct EditsOutcome {
  json::Value replaced;
  json::Value results;
};
EditsOutcome apply_edits_outcome(std::string_view reply);

// select_range: whether the flag reads true once any double quotes at
// either end are dropped, in any letter case.
bool select_range_flag(std::string_view reply);

// replace_ranges: "true" when a range was replaced, "false" when none was.
// A mismatch fails with stale_text, quoting the reply as it came.
bool replace_ranges_result(std::string_view reply);

}  // namespace sidecar
