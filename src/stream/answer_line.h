// One request line in, one reply line out: the loop's guarded region, in the
// three steps of a request's life, so that the loop can let the line's memory
// go once it is read, and the request's once it has run.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "json/text_buffer.h"
#include "json/value.h"
#include "json/workspace.h"
#include "protocol/protocol.h"

namespace sidecar {

class LineAnswer {
 public:
  // Reads `line` (nullopt: a line too long to be held). Whatever fails, the
  // line gets its one reply in `out`; a blank line gets none. The line is
  // not used again.
  LineAnswer(std::optional<std::string_view> line, json::TextBuffer& out,
             json::Workspace& workspace);
  LineAnswer(const LineAnswer&) = delete;
  LineAnswer& operator=(const LineAnswer&) = delete;

  // False for a blank line.
  bool has_reply() const { return kind_ != Kind::blank; }

  // Carries out the request, if the line holds one; the request is gone
  // afterwards.
  void carry_out(HostAdapter& adapter);

  // Appends the reply, with its CR LF, to `out`. A request that has run is
  // answered with its id, even where its reply cannot be built; a line that
  // could not be read, or whose request never ran, gets "Invalid JSON".
  void write_reply();

 private:
  enum class Kind { blank, unreadable, request };

  // The reply's beginning, `{"id": <id>`, written before the request runs:
  // once it has run, what follows can always be written.
  bool write_head(const json::Value& id);
  // The reply handle_request built, if it could be built and written.
  bool write_built_reply();

  json::TextBuffer& out_;
  json::Workspace& workspace_;
  Kind kind_ = Kind::unreadable;
  std::size_t mark_;  // where the reply begins in `out_`
  std::optional<std::size_t> head_end_;
  std::optional<json::Value> request_;
  std::optional<std::string> first_unread_;  // the first member it dropped
  std::optional<json::Value> reply_;
};

// The three steps at once, for a caller that holds the line anyway: appends
// the reply to `line`, with its CR LF, to `out` and returns true; returns
// false, appending nothing, for a line that holds only white space.
bool answer_line(HostAdapter& adapter, std::optional<std::string_view> line, json::TextBuffer& out);

}  // namespace sidecar
