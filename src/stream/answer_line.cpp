#include "stream/answer_line.h"

#include <algorithm>
#include <string>
#include <utility>

#include "json/reader.h"
#include "json/writer.h"
#include "text/unicode_space.h"
#include "text/utf8.h"

namespace sidecar {
namespace {

// True when every character of `line` is white space. Bytes that are not
// WTF-8 make the line non-blank: the parser then refuses it.
bool is_blank(std::string_view line) {
  return text::for_each_wtf8_code_point(line, [](char32_t c) { return text::is_unicode_space(c); });
}

// The replies that must be written where nothing more can be built, each
// written once, with its CR LF.
std::string line_of(const json::TextBuffer& written) {
  return std::string(written.view()) + "\r\n";
}

// The reply to a line that cannot be completed, whole.
const std::string& invalid_json_line() {
  static const std::string line = [] {
    json::TextBuffer out;
    json::write(error_reply(nullptr, errors::invalid_json), out);
    return line_of(out);
  }();
  return line;
}

// What follows a reply's `{"id": <id>` when the reply to a request that ran
// cannot be built.
const std::string& reply_too_large_rest() {
  static const std::string rest = [] {
    const json::Value id;
    json::TextBuffer out;
    json::Workspace workspace;
    json::write_members_from(error_reply(&id, errors::reply_too_large), 1, out, workspace);
    return line_of(out);
  }();
  return rest;
}

}  // namespace

LineAnswer::LineAnswer(std::optional<std::string_view> line, json::TextBuffer& out,
                       json::Workspace& workspace)
    : out_(out), workspace_(workspace), mark_(out.size()) {
  if (line && is_blank(*line)) {
    kind_ = Kind::blank;
    return;
  }
  try {
    // Room for the failure's reply is claimed first, so that answering a
    // line that ran out of memory needs none.
    out_.room(invalid_json_line().size());
    if (!line) return;
    // Members no operation uses are checked and dropped (the first one's
    // name kept, for the methods that refuse them), and the id and the items
    // are kept as their text: a long line costs little beyond itself, and
    // once read it may go.
    request_ = json::parse_members(*line, kReadRequestMembers, kPassedOnRequestMembers, workspace_,
                                   &first_unread_);
    kind_ = Kind::request;
  } catch (...) {
  }
}

bool LineAnswer::write_head(const json::Value& id) {
  // Room for the rest of most replies is claimed with it, and always for the
  // rest of the one that says the reply could not be built: a long id is
  // then not moved to make room for what follows it.
  constexpr std::size_t kRestOfMostReplies = std::size_t{4} << 10;
  try {
    json::write_first_member("id", id, std::max(kRestOfMostReplies, reply_too_large_rest().size()),
                             out_, workspace_);
    head_end_ = out_.size();
    return true;
  } catch (...) {
    out_.truncate(mark_);
    return false;
  }
}

void LineAnswer::carry_out(HostAdapter& adapter) {
  if (kind_ != Kind::request) return;
  const json::Value* id = request_->find("id");
  if (id && !write_head(*id)) {
    // Not even its id could be written: the request is not run.
    kind_ = Kind::unreadable;
  } else {
    try {
      reply_ = handle_request(adapter, *request_, first_unread_);
    } catch (...) {
      // A line that is no request, or a reply that could not be built.
    }
  }
  request_.reset();
  first_unread_.reset();
}

bool LineAnswer::write_built_reply() {
  if (!reply_) return false;
  try {
    if (head_end_) {
      json::write_members_from(*reply_, 1, out_, workspace_);
    } else {
      json::write(*reply_, out_, workspace_);
    }
    out_.append("\r\n");
    return true;
  } catch (...) {
    return false;
  }
}

void LineAnswer::write_reply() {
  if (kind_ == Kind::blank) return;
  if (kind_ == Kind::unreadable || !write_built_reply()) {
    // Into the room claimed for it.
    if (head_end_) {
      out_.truncate(*head_end_);
      out_.append(reply_too_large_rest());
    } else {
      out_.truncate(mark_);
      out_.append(invalid_json_line());
    }
  }
  reply_.reset();
}

bool answer_line(HostAdapter& adapter, std::optional<std::string_view> line,
                 json::TextBuffer& out) {
  json::Workspace workspace;
  LineAnswer answer(line, out, workspace);
  answer.carry_out(adapter);
  answer.write_reply();
  return answer.has_reply();
}

}  // namespace sidecar
