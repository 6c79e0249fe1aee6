/*
 * Turns the texts returned by the host's scripts into values or errors. Structured replies are
 * checked as WTF-8 JSON, while the two bare flags are compared as text. A reply of the wrong shape
 * ends in unexpected_reply(), except in select_range_flag(), which takes it for false.
 */
#include "adapter/script_replies.h"

#include <stdexcept>
#include <utility>

#include "adapter/normalised_text.h"
#include "json/reader.h"
#include "protocol/protocol.h"

namespace sidecar {

// Always throws; replace_ranges_result() relies on that to end without a return.
void unexpected_reply(std::string_view operation, std::optional<std::string_view> reply) {
  std::string message = "Illustrator gave an unexpected reply to ";
  message.append(operation);
  if (reply) message.append(": ").append(*reply);
  throw std::runtime_error(message);
}

json::Value frames_array(std::string reply) {
  // Checked before the text adder walks it: like every handler of the
  // grammar, it takes a string's bytes as they stand.
  json::check_encoding(reply, json::Encoding::wtf8);
  std::string frames = with_normalised_texts(reply);
  // The host's reply goes before the frames are checked and counted.
  reply = std::string();
  json::Value value = json::pass_on_checked_text(std::move(frames), json::Encoding::wtf8);
  if (value.json_type() != json::Type::array) unexpected_reply("capture_document_frames");
  return value;
}

std::optional<json::Value> selection_object_or_null(std::string_view reply,
                                                    std::string_view operation) {
  if (reply == "null") return std::nullopt;
  json::Value selection = json::parse(reply, json::Encoding::wtf8);
  if (!selection.is_object()) unexpected_reply(operation);
  return selection;
}

EditsOutcome apply_edits_outcome(std::string_view reply) {
  json::Value outcome = json::parse(reply, json::Encoding::wtf8);
  json::Value* replaced = outcome.find("replaced");
  json::Value* results = outcome.find("results");
  // The null tests come first, as the type tests go through the pointers.
  if (!replaced || !results || !replaced->is_integer() || !results->is_array()) {
    unexpected_reply("apply_edits");
  }
  return {std::move(*replaced), std::move(*results)};
}

// Quotes are stripped from both ends and ASCII case is ignored: `"True"` and `true` both pass,
// while `"1"` fails on its length.
bool select_range_flag(std::string_view reply) {
  while (!reply.empty() && reply.front() == '"') reply.remove_prefix(1);
  while (!reply.empty() && reply.back() == '"') reply.remove_suffix(1);
  constexpr std::string_view kTrue = "true";
  if (reply.size() != kTrue.size()) return false;
  for (std::size_t i = 0; i < kTrue.size(); ++i) {
    const char c = reply[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kTrue[i]) return false;
  }
  return true;
}

bool replace_ranges_result(std::string_view reply) {
  // The quotes belong to the reply, which is a JSON string. `"mismatch:2"` matches by its start
  // and goes whole into the stale_text error.
  if (reply == "\"true\"") return true;
  if (reply == "\"false\"") return false;
  if (reply.starts_with("\"mismatch:")) throw ProtocolError(errors::stale_text, reply);
  unexpected_reply("replace_ranges", reply);
}

}  // namespace sidecar
