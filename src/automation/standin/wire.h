// The messages between a stand-in host and its automation clients: one JSON
// line per request and one per reply, in order, over a Unix-domain socket.
//   {"get":[object,"Name"]}            read a property
//   {"call":[object,"Name",[args]]}    call a method
//   {"value":value}  or  {"error":"text"}  or  {"rejected":"text"} (busy, not run)
// Objects are numbers (0 is the application); values are null, booleans,
// numbers, texts, or {"object":number} for a reference, so a reference never
// reads as a text. Texts are WTF-8 written with \u escapes, lone surrogates
// included, so every text arrives exactly as it was sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace standin::wire {

// The longest line either side reads. Texts travel escaped, up to six bytes
// per character, so this leaves room for scripts of well over 64 MB.
inline constexpr std::size_t kMaxLineBytes = std::size_t{512} << 20;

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

using Reply = std::variant<Value, Failure, Rejected>;

// One line ending in LF. Throw WireError when a text is not WTF-8. They take
// their message by value so that long texts move instead of being copied.
std::string write_request(Request request);
std::string write_reply(Reply reply);

// Take one line without its LF. Throw WireError, saying what is wrong, when
// the line is not a message of this wire.
Request read_request(std::string_view line);
Reply read_reply(std::string_view line);

}  // namespace standin::wire
