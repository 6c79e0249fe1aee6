#include "stream/answer_line.h"

#include <cstdint>
#include <functional>

#include "json/reader.h"
#include "json/writer.h"
#include "text/unicode_space.h"

namespace {

constexpr std::string_view kInvalidJsonLine =
    R"({"ok": false, "error": {"code": "invalid_request", "message": "Invalid JSON"}})"
    "\r\n";

// True when every character of `line` is white space. Bytes that are not
// UTF-8 make the line non-blank: the parser then refuses it.
bool is_blank(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size()) {
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead < 0x80) {
      if (!is_unicode_space(lead)) return false;
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > line.size()) return false;
    char32_t code_point = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(line[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code_point = (code_point << 6) | (next & 0x3F);
    }
    // Every white space character beyond ASCII is encoded in two or three
    // bytes; an overlong form (a space spelt in two bytes, say) is not UTF-8
    // and makes the line non-blank, as any other such bytes do.
    if (length == 4 || !is_unicode_space(code_point)) return false;
    if ((length == 2 && code_point < 0x80) || (length == 3 && code_point < 0x800)) return false;
    i += length;
  }
  return true;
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
    // Members no operation uses are checked and dropped, and the id and the
    // items are kept as their text: a long line costs little beyond itself,
    // and once read it may go. The request is freed before the reply is
    // written.
    const json::Value reply = [&] {
      const json::Value request =
          json::parse_members(*line, kReadRequestMembers, kPassedOnRequestMembers);
      if (line_read) line_read();
      return handle_request(adapter, request);
    }();
    json::write(reply, out);
    out.append("\r\n");
  } catch (...) {
    out.truncate(mark);
    out.append(kInvalidJsonLine);
  }
  return true;
}
