// One request of the automation wire, carried out on the host's surface.
#pragma once

#include "surface.h"
#include "wire/wire.h"

namespace standin::posix_door {

// The reply to one request, with the request's number. Every failure, a
// malformed request included, becomes an error reply.
wire::Outgoing answer(Surface& surface, wire::Incoming request);

}  // namespace standin::posix_door
