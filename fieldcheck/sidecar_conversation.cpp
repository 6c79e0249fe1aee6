/*
 * Drives one sidecar process through a series of requests and judges how its replies are written.
 * A request passes from ask, which numbers it, through ask_line, which sends it, to read_reply,
 * which waits for the answer, parses it and compares its form with the request. A badly written
 * reply is noted in malformed_ and still returned, so the caller's own checks go on. finish comes
 * last: it turns the notes into a single verdict and closes the child's input, after which no
 * request can be sent.
 */
#include "sidecar_conversation.h"

#include <utility>

#include "json/reader.h"
#include "json/writer.h"
#include "platform.h"

namespace fieldcheck {
namespace {

constexpr auto kReplyWait = std::chrono::seconds(60);
constexpr char kPart[] = "sidecar";

// What is wrong with how the reply line is written; empty when nothing.
std::string line_fault(const std::string& line, const json::Value& reply, bool has_id) {
  // The length is tested first because size() - 2 would wrap round on a line shorter than two
  // characters.
  if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) {
    return "does not end in CR LF";
  }
  for (const char c : line) {
    if (static_cast<unsigned char>(c) >= 0x80) return "holds a byte outside ASCII";
  }
  if (!reply.is_object()) return "is not a JSON object";
  const json::Object& members = reply.as_object();
  std::vector<std::string> names;
  for (const auto& member : members) names.push_back(member.first);
  const bool ok = reply.find("ok") && reply.find("ok")->is_bool() && reply.find("ok")->as_bool();
  std::vector<std::string> expected;
  if (has_id) expected.push_back("id");
  expected.push_back("ok");
  expected.push_back(ok ? "result" : "error");
  // Comparing whole lists catches a missing, extra, repeated or misplaced member at once. A
  // successful reply to a request with an id must give id, ok, result; one that gives ok, result
  // fails.
  if (names != expected) return "has its members in another order or other members";
  return {};
}

}  // namespace

namespace {

// Runs in the constructor's initialiser list before process_ is built, so a missing program is
// reported by its path instead of as a failed start.
const std::filesystem::path& existing(const std::filesystem::path& program) {
  if (!std::filesystem::exists(program)) {
    throw ProcessError("the sidecar is not beside this program: " + utf8_of(program));
  }
  return program;
}

}  // namespace

SidecarConversation::SidecarConversation(const std::filesystem::path& program, Report& report)
    : report_(report), process_(existing(program)) {}

json::Value SidecarConversation::ask(json::Object request) {
  request.insert(request.begin(), {"id", json::Value(next_id_++)});
  return ask_line(json::write(json::Value(std::move(request))));
}

json::Value SidecarConversation::ask_line(const std::string& line) {
  process_.send_line(line);
  return read_reply(line);
}

json::Value SidecarConversation::read_reply(const std::string& sent) {
  const std::optional<std::string> line = process_.read_line(kReplyWait);
  if (!line) throw ProcessError("no reply within a minute to " + sent);
  ++replies_;
  json::Value reply;
  try {
    // For a line of nothing but line ends, find_last_not_of gives npos, and npos + 1 wraps to 0,
    // which leaves an empty text to parse.
    reply = json::parse(std::string_view(*line).substr(0, line->find_last_not_of("\r\n") + 1));
  } catch (const json::ParseError&) {
    malformed_.push_back("the reply to " + sent + " is not JSON: " + *line);
    return reply;
  }
  // Only a line that is a JSON object with an id gets its id back.
  std::optional<json::Value> id;
  // ask_line may send text that is not JSON; the catch then leaves id empty and the reply is
  // expected to carry none.
  try {
    const json::Value request = json::parse(sent);
    if (const json::Value* sent_id = request.find("id")) id = *sent_id;
  } catch (const json::ParseError&) {
  }
  std::string fault = line_fault(*line, reply, id.has_value());
  // An empty fault together with an id means the member names matched, so find("id") cannot be
  // null here.
  if (fault.empty() && id && !(*reply.find("id") == *id)) fault = "carries another id";
  if (!fault.empty()) {
    malformed_.push_back("the reply to " + sent + " " + fault + ": " + *line);
  }
  return reply;
}

void SidecarConversation::finish() {
  const std::string promise =
      "every reply is one line of ASCII ending in CR LF, with the request's id and its members "
      "in the documented order";
  if (malformed_.empty()) {
    report_.pass(kPart, promise + " (" + std::to_string(replies_) + " replies)");
  } else {
    report_.fail(kPart, promise, malformed_.front());
  }
  const std::optional<int> status = process_.finish(std::chrono::seconds(10));
  const std::string stop = "closing its standard input ends it with status 0";
  // An empty status compares unequal to 0, so a child that is still running fails here too.
  if (status == 0) {
    report_.pass(kPart, stop);
  } else {
    report_.fail(kPart, stop,
                 status ? "status " + std::to_string(*status) : "still running after 10 s");
  }
  const std::string errors = status ? process_.error_output() : std::string();
  const std::string quiet = "it writes nothing to standard error";
  if (errors.empty()) {
    report_.pass(kPart, quiet);
  } else {
    report_.fail(kPart, quiet, errors.substr(0, 500));
  }
}

}  // namespace fieldcheck
