// Fuzzes the stream loop: bytes in through LineSplitter, in chunks of a size
// the input's first byte chooses, and replies out of answer_line, with an
// adapter that echoes client values and fails on request. On every input it
// checks what the loop promises its client:
// - every line of the input is handed over once, whole, in order;
// - a blank line gets no reply, every other line exactly one;
// - each reply is one line of printable ASCII ending in CR LF, and parses as
//   a JSON object with a boolean "ok";
// - an apply_edits request reaches the adapter only with items of the form
//   it promises, and is otherwise refused with the item and member at fault;
// - a line that is not JSON gets exactly the "Invalid JSON" reply; a request
//   object with an id gets that id back; a value that is no object gets a
//   reply without one.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "json/reader.h"
#include "json/writer.h"
#include "protocol/protocol.h"
#include "require.h"
#include "same_value.h"
#include "stream/answer_line.h"
#include "stream/line_splitter.h"

namespace {

constexpr std::string_view kInvalidJson =
    "{\"ok\": false, \"error\": {\"code\": \"invalid_request\", \"message\": \"Invalid "
    "JSON\"}}\r\n";

// Results built from client values, and failures of every kind, some with
// client text in their message.
class EchoAdapter : public sidecar::HostAdapter {
 public:
  json::Value capabilities() override { return json::Object{{"echo", true}}; }
  json::Value document_identity() override {
    throw sidecar::ProtocolError("no_active_document", "No active document");
  }
  json::Value capture_selected_text() override {
    return json::Object{{"text", "Vi\u1ec7t \U0001F600 \u2028"}};
  }
  json::Value capture_document_frames() override { throw std::runtime_error("host failed"); }
  json::Value select_range(const json::Value& object_id, const json::Value& start,
                           const json::Value& end) override {
    return json::Object{{"objectId", object_id}, {"start", start}, {"end", end}};
  }
  json::Value replace_range(const json::Value& object_id, const json::Value&, const json::Value&,
                            const json::Value&, const json::Value& replacement) override {
    if (object_id.is_string()) throw std::runtime_error(object_id.as_string());
    return replacement;
  }
  json::Value replace_ranges(const json::Value& items) override {
    // The items arrive as their text when they write as it stands.
    if (items.json_type() == json::Type::string)
      throw sidecar::ProtocolError("stale_text", json::write(items), items);
    return json::Array{items, items};
  }
  json::Value apply_edits(const json::Value& items, const json::Value& revision) override {
    return json::Array{items, revision};
  }
};

// The lines of `bytes` as the client means them: each ends at LF, CR LF or
// a lone CR, and a last line needs no line end.
std::vector<std::string_view> lines_of(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n' && bytes[i] != '\r') continue;
    lines.push_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// Blank: made only of the UTF-8 forms of the loop's white space characters.
// UTF-8 is prefix-free, so taking the first form that matches is exact.
bool is_blank(std::string_view line) {
  static constexpr std::string_view kWhiteSpace[] = {
      "\t",           "\n",           "\v",           "\f",           "\r",
      "\x1c",         "\x1d",         "\x1e",         "\x1f",         " ",
      "\xc2\x85",     "\xc2\xa0",     "\xe1\x9a\x80", "\xe2\x80\x80", "\xe2\x80\x81",
      "\xe2\x80\x82", "\xe2\x80\x83", "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86",
      "\xe2\x80\x87", "\xe2\x80\x88", "\xe2\x80\x89", "\xe2\x80\x8a", "\xe2\x80\xa8",
      "\xe2\x80\xa9", "\xe2\x80\xaf", "\xe2\x81\x9f", "\xe3\x80\x80"};
  while (!line.empty()) {
    std::size_t matched = 0;
    for (const std::string_view space : kWhiteSpace) {
      if (line.starts_with(space)) matched = space.size();
    }
    if (matched == 0) return false;
    line.remove_prefix(matched);
  }
  return true;
}

bool is_printable_ascii(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

bool has(const json::Value& item, std::string_view name, bool (json::Value::*is)() const) {
  const json::Value* member = item.find(name);
  return member && (member->*is)();
}

// A position the host's engine holds exactly: a whole number up to 2^53.
bool is_whole(const json::Value& item, std::string_view name) {
  const json::Value* member = item.find(name);
  if (!member || !(member->is_integer() || member->is_number())) return false;
  const double value = member->is_integer()
                           ? std::strtod(member->as_integer().digits.c_str(), nullptr)
                           : member->as_number();
  return std::isfinite(value) && value == std::trunc(value) &&
         std::fabs(value) <= 9007199254740992.0;
}

void check_edits(const json::Value& answer) {
  const json::Value* ok = answer.find("ok");
  if (!ok->as_bool()) {
    const json::Value* error = answer.find("error");
    const json::Value* code = error ? error->find("code") : nullptr;
    require(code && code->is_string(), "a refused apply_edits says why");
    if (code->as_string() != "invalid_request") return;
    const json::Value* details = error->find("details");
    require(details && details->find("item") && details->find("member"),
            "a malformed apply_edits names the item and member at fault");
    return;
  }
  const json::Value& items = answer.find("result")->as_array()[0];
  require(items.is_array(), "apply_edits reaches the adapter with an array of items");
  for (const json::Value& item : items.as_array()) {
    require(item.is_object() && has(item, "objectId", &json::Value::is_string) &&
                is_whole(item, "start") && is_whole(item, "end") &&
                has(item, "replacement", &json::Value::is_string) &&
                (!item.find("expected") || has(item, "expected", &json::Value::is_string)),
            "every item that reaches the adapter has the members and types promised");
  }
}

void check_reply(std::string_view line, std::string_view reply) {
  require(reply.ends_with("\r\n"), "a reply ends with CR LF");
  const std::string_view body = reply.substr(0, reply.size() - 2);
  require(is_printable_ascii(body), "a reply is one line of printable ASCII");
  const json::Value answer = json::parse(body);
  require(answer.is_object(), "a reply is a JSON object");
  const json::Value* ok = answer.find("ok");
  require(ok && ok->is_bool(), "a reply says whether it is ok");

  json::Value request;
  try {
    request = json::parse(line);
  } catch (const json::ParseError&) {
    require(reply == kInvalidJson, "a line that is not JSON gets the Invalid JSON reply");
    return;
  }
  const json::Value* id = request.find("id");
  const json::Value* echoed = answer.find("id");
  if (id) {
    require(echoed && same_value(*id, *echoed), "a request's id comes back unchanged");
  } else {
    require(!echoed, "a reply without a request id has none");
  }
  const json::Value* method = request.find("method");
  if (id && method && method->is_string() && method->as_string() == "apply_edits") {
    check_edits(answer);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = data[0] == 0xFF ? size : std::size_t{1} + data[0];
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

  EchoAdapter adapter;
  std::vector<std::string> handed_over;
  const auto answer = [&](std::optional<std::string_view> held) {
    require(held.has_value(), "every line fits in memory");
    const std::string_view line = *held;
    handed_over.emplace_back(line);
    json::TextBuffer reply;
    const bool replied = sidecar::answer_line(adapter, line, reply);
    require(replied != is_blank(line), "a line gets a reply exactly when it is not blank");
    if (replied) {
      check_reply(line, reply.view());
    } else {
      require(reply.size() == 0, "a blank line adds nothing to the output");
    }
    return true;
  };
  sidecar::LineSplitter splitter;
  for (std::size_t at = 0; at < input.size(); at += chunk) {
    require(splitter.push(input.substr(at, chunk), answer), "the splitter goes on");
  }
  require(splitter.finish(answer), "the splitter finishes");

  const std::vector<std::string_view> expected = lines_of(input);
  require(handed_over.size() == expected.size(), "every line is handed over once");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    require(handed_over[i] == expected[i], "lines are handed over whole and in order");
  }
  return 0;
}
