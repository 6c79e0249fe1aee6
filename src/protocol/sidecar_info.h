// What sidecar_info answers: the program, its protocol, the methods it
// answers and the state of its host.
#pragma once

#include <span>
#include <string_view>

#include "json/value.h"
#include "protocol/protocol.h"

namespace sidecar {

// The protocol's own number, raised when a client must tell versions apart.
inline constexpr int kProtocolVersion = 2;

// The version of project() in CMakeLists.txt, the one in the version
// resource.
std::string_view sidecar_version();

json::Value sidecar_info(const HostState& host, std::span<const std::string_view> methods);

}  // namespace sidecar
