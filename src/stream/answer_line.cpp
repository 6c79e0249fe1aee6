#include "stream/answer_line.h"

#include <cstdint>
#include <functional>

#include "json/reader.h"
#include "json/writer.h"
#include "text/unicode_space.h"
#include "text/utf8.h"

namespace {

constexpr std::string_view kInvalidJsonLine =
    R"({"ok": false, "error": {"code": "invalid_request", "message": "Invalid JSON"}})"
    "\r\n";

// True when every character of `line` is white space. Bytes that are not
// WTF-8 make the line non-blank: the parser then refuses it.
bool is_blank(std::string_view line) {
  return text::for_each_wtf8_code_point(line, [](char32_t c) { return is_unicode_space(c); });
}

}  // namespace

bool answer_line(HostAdapter& adapter, std::optional<std::string_view> line, json::TextBuffer& out,
                 const std::function<void()>& line_read) {
  if (!line) {
    out.append(kInvalidJsonLine);
    return true;
  }
  if (is_blank(*line)) return false;
  const std::size_t mark = out.size();
  // Room for the failure's reply is claimed first, so that answering a
  // request that ran out of memory needs none.
  out.room(kInvalidJsonLine.size());
  try {
    // Members no operation uses are checked and dropped (the first one's
    // name kept, for the methods that refuse them), and the id and the items
    // are kept as their text: a long line costs little beyond itself,
    // and once read it may go. The request is freed before the reply is
    // written.
    const json::Value reply = [&] {
      std::optional<std::string> first_unread;
      const json::Value request =
          json::parse_members(*line, kReadRequestMembers, kPassedOnRequestMembers, &first_unread);
      if (line_read) line_read();
      return handle_request(adapter, request, first_unread);
    }();
    json::write(reply, out);
    out.append("\r\n");
  } catch (...) {
    out.truncate(mark);
    out.append(kInvalidJsonLine);
  }
  return true;
}
