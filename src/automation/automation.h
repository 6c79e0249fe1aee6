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

class Object;
using ObjectPtr = std::shared_ptr<Object>;

// A value crossing the seam. Text is UTF-8 that may hold lone surrogates.
using Value = std::variant<std::monostate, bool, double, std::string, ObjectPtr>;

// A remote object reference. Calls fail with Error once the host is gone.
class Object {
 public:
  virtual ~Object() = default;
  virtual Value get(std::string_view property) = 0;
  virtual Value call(std::string_view method, std::vector<Value> args) = 0;
};

// The running instance registered under `prog_id`, or nullptr when none is
// running or automation is unavailable. Never throws.
ObjectPtr attach(std::string_view prog_id);

// Narrowing helpers: throw Error naming `what` when the value has another kind.
std::string take_text(Value&& value, std::string_view what);
ObjectPtr take_object(Value&& value, std::string_view what);

}  // namespace automation
