// The messages between a stand-in host and its automation clients over a
// Unix-domain socket. A message is a header line, one JSON object ending in
// LF, followed by the bytes of the texts it carries out of line:
//   {"seq":n,"get":[object,"Name"]}            read a property
//   {"seq":n,"call":[object,"Name",[args]]}    call a method
//   {"seq":n,"value":value}  or  {"seq":n,"error":text}  or
//   {"seq":n,"rejected":text} (busy, not run)  or
//   {"seq":n,"argument_count_refused":text} (fewer arguments taken, not run)
// Every reply echoes the number of its request, so a reply that answers
// nothing cannot be taken for the answer to a later call.
// Objects are numbers (0 is the application); values are null, booleans,
// numbers, texts, or {"object":number} for a reference. A text is a JSON
// string or {"bytes":n}: the next n bytes after the header line (after the
// bytes of the texts before it), WTF-8, followed by an LF. Texts written here
// always travel that way: unescaped, so a script full of \u escapes is not
// escaped a second time, and read a block at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/value.h"

namespace standin::wire {

// The object every connection starts from.
inline constexpr std::uint64_t kApplication = 0;

class WireError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Reference {
  std::uint64_t object;
  friend bool operator==(const Reference&, const Reference&) = default;
};

using Value = std::variant<std::monostate, bool, double, std::string, Reference>;

struct Request {
  std::uint64_t object = 0;
  std::string member;
  // Present for a method call; absent for a property read.
  std::optional<std::vector<Value>> arguments;
  friend bool operator==(const Request&, const Request&) = default;
};

// A request as a client sends it: its texts are borrowed from the caller,
// who keeps them until the message has gone, so that a script of hundreds of
// megabytes is not copied to be sent (nor copied again for each attempt at a
// call a busy host refuses).
using ValueView = std::variant<std::monostate, bool, double, std::string_view, Reference>;
struct RequestView {
  std::uint64_t object = 0;
  std::string_view member;
  std::optional<std::vector<ValueView>> arguments;
};

// A call that failed in the host, with the host's text.
struct Failure {
  std::string text;
  friend bool operator==(const Failure&, const Failure&) = default;
};

// A call the host refused without running it, because it is busy.
struct Rejected {
  std::string text;
  friend bool operator==(const Rejected&, const Rejected&) = default;
};

// A call the host refused without running it, because the method takes
// fewer arguments than it was given.
struct ArgumentCountRefused {
  std::string text;
  friend bool operator==(const ArgumentCountRefused&, const ArgumentCountRefused&) = default;
};

using Reply = std::variant<Value, Failure, Rejected, ArgumentCountRefused>;

// A message ready to go: the header line with its LF, then each block, each
// followed by an LF. The pieces are sent as they are, never joined. A block
// is a text the message owns (kept in `owned`, whose elements stay in place
// when it moves) or one borrowed from the sender.
struct Outgoing {
  std::string header;
  std::vector<std::string_view> blocks;
  std::deque<std::string> owned;
};

// Throw WireError when a text is not WTF-8. A request's texts are borrowed;
// a reply takes its own by value, so that long texts move into the message
// instead of being copied.
Outgoing write_request(std::uint64_t seq, const RequestView& request);
// `seq` is absent only for a reply to a message whose number is unknown.
Outgoing write_reply(std::optional<std::uint64_t> seq, Reply reply);

// What a header line announces: its number, and the sizes of the blocks that
// follow it, in order.
struct Header {
  json::Value message;
  std::optional<std::uint64_t> seq;
  std::vector<std::uint64_t> block_sizes;
};

// Throws WireError when the line is not a JSON object or announces a block
// whose size is not a whole number.
Header read_header(std::string_view line);

// A message as it arrived. `fault` says why it cannot be read when that is
// known before its meaning is looked at (its header is not a header, or it is
// too large for memory); its blocks are then not kept.
struct Incoming {
  Header header;
  std::vector<std::string> blocks;
  std::string fault;
};

// Throw WireError, saying what is wrong, when the message is not one of this
// wire or has a fault.
Request read_request(Incoming message);
Reply read_reply(Incoming message);

}  // namespace standin::wire
