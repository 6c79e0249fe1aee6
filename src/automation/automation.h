// The seam between the adapter and the automation host: attach to a running
// application by its ProgID, read properties and call methods by name. Each
// platform supplies one backend; nothing above this header knows which.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace automation {

// Any failure of the host or of the way to it, with a text for people.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The host refused the call because it is busy: the call did not run, so it
// may be made again.
class Busy : public Error {
 public:
  using Error::Error;
};

// The host refused the call because it takes fewer arguments than were given,
// as DoJavaScript does in a host that takes the script alone: the call did
// not run.
class ArgumentCountRefused : public Error {
 public:
  using Error::Error;
};

// The host is gone: it quit or crashed, or the way to it broke. No call on
// any object reached through it will be answered again; only a new
// attachment could reach a host.
class Gone : public Error {
 public:
  using Error::Error;
};

class Object;
using ObjectPtr = std::shared_ptr<Object>;

// A value crossing the seam. Text is UTF-8 that may hold lone surrogates. As
// an argument, the empty value leaves an optional argument out.
using Value = std::variant<std::monostate, bool, double, std::string, ObjectPtr>;

// A remote object reference. Calls fail with Gone once the host is gone.
// A call the host refuses as busy is made again until it is taken or the
// bound of busy_wait.h has passed; then it fails with Busy. A method that
// refuses the count of its arguments is called again with its first alone,
// and with its first alone for the rest of the object's life: the optional
// arguments a host may lack (DoJavaScript's execution mode) are dropped
// rather than failing every call.
class Object {
 public:
  virtual ~Object() = default;
  Value get(std::string_view property);
  Value call(std::string_view method, std::vector<Value> args);
  // Whether `method` refused the count of its arguments and so is called
  // with its first alone.
  bool takes_first_argument_only(std::string_view method) const;

 protected:
  // One attempt each, supplied by the backend. Throw Busy when the host
  // refused the call as busy and ArgumentCountRefused when it refused that
  // many arguments; either way the call did not run, and `args` stay as they
  // were, for the next attempt.
  virtual Value get_once(std::string_view property) = 0;
  virtual Value call_once(std::string_view method, const std::vector<Value>& args) = 0;

 private:
  std::vector<std::string> first_argument_only_;
};

// The running instance registered under `prog_id`, or nullptr when none is
// running or automation is unavailable. Throws Busy when the instance kept
// refusing past the bound of busy_wait.h.
ObjectPtr attach(std::string_view prog_id);

// Narrowing helpers: throw Error naming `what` when the value has another kind.
std::string take_text(Value&& value, std::string_view what);
ObjectPtr take_object(Value&& value, std::string_view what);

}  // namespace automation
