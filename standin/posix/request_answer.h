// One request of the automation wire, carried out on the host's surface.
#pragma once

#include <string>
#include <string_view>

#include "surface.h"

namespace standin::posix_door {

// The reply line, ending in LF, to one request line (without its LF). Every
// failure, a malformed request included, becomes an error reply.
std::string answer(Surface& surface, std::string_view request_line);

}  // namespace standin::posix_door
