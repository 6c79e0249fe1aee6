// The stand-in application as its front doors see it: objects named by
// number, read a property or call a method by name. The Unix-socket front
// door and the COM front door both translate their wire onto this.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace standin {

// A failure the host reports to its caller, with a text for people.
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The host is busy and refused the call without running it.
class HostBusy : public HostError {
 public:
  using HostError::HostError;
};

// The host took the call but not that many arguments, and did not run it; the
// COM door answers DISP_E_BADPARAMCOUNT, as a type library's own check would,
// and the socket door a reply of its own.
class HostArgumentCount : public HostError {
 public:
  using HostError::HostError;
};

// 0 is the application; other numbers name objects the host handed out.
using ObjectId = std::uint64_t;
constexpr ObjectId kApplication = 0;

struct ObjectRef {
  ObjectId id;
  friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

// Text is UTF-8 that may hold lone surrogates (WTF-8).
using Value = std::variant<std::monostate, bool, double, std::string, ObjectRef>;

class Surface {
 public:
  virtual ~Surface() = default;
  // Both throw HostError for an unknown object, member or a failing call.
  virtual Value get(ObjectId object, std::string_view property) = 0;
  virtual Value call(ObjectId object, std::string_view method, std::vector<Value> args) = 0;
};

}  // namespace standin
