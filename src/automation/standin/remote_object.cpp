#include "automation/standin/remote_object.h"

#include <utility>

#include "automation/standin/overloaded.h"

namespace standin::client {

RemoteObject::RemoteObject(std::shared_ptr<HostConnection> connection, std::uint64_t object)
    : connection_(std::move(connection)), object_(object) {}

automation::Value RemoteObject::get(std::string_view property) {
  return received(connection_->exchange({object_, std::string(property), std::nullopt}));
}

automation::Value RemoteObject::call(std::string_view method, std::vector<automation::Value> args) {
  std::vector<wire::Value> arguments;
  arguments.reserve(args.size());
  for (automation::Value& arg : args) arguments.push_back(sent(std::move(arg)));
  return received(connection_->exchange({object_, std::string(method), std::move(arguments)}));
}

automation::Value RemoteObject::received(wire::Value value) const {
  return std::visit(Overloaded{[this](wire::Reference reference) -> automation::Value {
                                 return std::make_shared<RemoteObject>(connection_,
                                                                       reference.object);
                               },
                               [](auto&& plain) -> automation::Value { return std::move(plain); }},
                    std::move(value));
}

wire::Value RemoteObject::sent(automation::Value value) const {
  return std::visit(
      Overloaded{[this](automation::ObjectPtr object) -> wire::Value {
                   if (!object) return std::monostate{};
                   const auto* remote = dynamic_cast<const RemoteObject*>(object.get());
                   if (!remote || remote->connection_ != connection_)
                     throw automation::Error(
                         "An object of another automation host cannot be passed to this one");
                   return wire::Reference{remote->object_};
                 },
                 [](auto&& plain) -> wire::Value { return std::move(plain); }},
      std::move(value));
}

}  // namespace standin::client
