/*
 * Builds the sidecar_info result from the host's state and the method names handed in, whose order
 * it keeps.
 */
#include "protocol/sidecar_info.h"

#include "protocol/sidecar_version.h"

namespace sidecar {

std::string_view sidecar_version() { return kSidecarVersion; }

json::Value sidecar_info(const HostState& host, std::span<const std::string_view> methods) {
  json::Array names;
  names.reserve(methods.size());
  for (const std::string_view method : methods) names.emplace_back(method);
  // A null version is still written as a member, so the reply's members are the same in every host
  // state.
  return json::object_of("name", "illustrator-sidecar", "version", sidecar_version(), "protocol",
                         kProtocolVersion, "methods", std::move(names), "illustrator",
                         host.attachment, "illustrator_version", host.version);
}

}  // namespace sidecar
