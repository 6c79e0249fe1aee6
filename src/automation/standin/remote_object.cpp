/*
 * Turns each property read and method call into one exchange over the shared connection. sent()
 * converts arguments on the way out and received() converts the reply on the way back. A reference
 * in a reply becomes a new RemoteObject holding the same connection, which therefore lives at
 * least as long as the objects reached through it.
 */
#include "automation/standin/remote_object.h"

#include <utility>

#include "wire/overloaded.h"

namespace standin::client {

RemoteObject::RemoteObject(std::shared_ptr<HostConnection> connection, std::uint64_t object)
    : connection_(std::move(connection)), object_(object) {}

automation::Value RemoteObject::get_once(std::string_view property) {
  // The absent argument list marks a property read; call_once() sends a list even when it is
  // empty.
  return received(connection_->exchange({object_, property, std::nullopt}));
}

automation::Value RemoteObject::call_once(std::string_view method,
                                          const std::vector<automation::Value>& args) {
  // Borrowed, not moved: a call the host refuses as busy is made again.
  std::vector<wire::ValueView> arguments;
  arguments.reserve(args.size());
  for (const automation::Value& arg : args) arguments.push_back(sent(arg));
  return received(connection_->exchange({object_, method, std::move(arguments)}));
}

automation::Value RemoteObject::received(wire::Value value) const {
  return std::visit(Overloaded{[this](wire::Reference reference) -> automation::Value {
                                 return std::make_shared<RemoteObject>(connection_,
                                                                       reference.object);
                               },
                               [](auto&& plain) -> automation::Value { return std::move(plain); }},
                    std::move(value));
}

wire::ValueView RemoteObject::sent(const automation::Value& value) const {
  return std::visit(
      Overloaded{[this](const automation::ObjectPtr& object) -> wire::ValueView {
                   // An empty pointer travels as null.
                   if (!object) return std::monostate{};
                   const auto* remote = dynamic_cast<const RemoteObject*>(object.get());
                   // Object numbers belong to one connection: 3 here may name something else
                   // elsewhere. The connections are compared by pointer, so even an object from a
                   // second attachment to the same host is refused.
                   if (!remote || remote->connection_ != connection_)
                     throw automation::Error(
                         "An object of another automation host cannot be passed to this one");
                   return wire::Reference{remote->object_};
                 },
                 [](const auto& plain) -> wire::ValueView { return plain; }},
      value);
}

}  // namespace standin::client
