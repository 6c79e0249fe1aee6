// An object of a stand-in host, reached through the sidecar's connection.
#pragma once

#include <cstdint>
#include <memory>

#include "automation/automation.h"
#include "automation/standin/host_connection.h"

namespace standin::client {

class RemoteObject : public automation::Object {
 public:
  RemoteObject(std::shared_ptr<HostConnection> connection, std::uint64_t object);

 protected:
  automation::Value get_once(std::string_view property) override;
  automation::Value call_once(std::string_view method,
                              const std::vector<automation::Value>& args) override;

 private:
  automation::Value received(wire::Value value) const;
  wire::ValueView sent(const automation::Value& value) const;

  // Shared with the objects received through this one; its address also tells sent() whether an
  // argument belongs to the same attachment.
  std::shared_ptr<HostConnection> connection_;
  // The host's number for this object, with a meaning only on connection_; 0 is the application.
  std::uint64_t object_;
};

}  // namespace standin::client
