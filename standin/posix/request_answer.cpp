/*
 * Carries one wire request through to its reply: the message is decoded, its values are converted
 * to the host's own value type, the surface is asked, and the result is converted back and
 * encoded. Exceptions from decoding or from the surface are sorted by type into the kinds of error
 * reply.
 */
#include "posix/request_answer.h"

#include <exception>
#include <utility>

#include "wire/overloaded.h"

namespace standin::posix_door {
namespace {

standin::Value to_surface(wire::Value value) {
  // For a Reference both lambdas match equally well, and the non-template one wins, so the generic
  // one gets only the other alternatives.
  return std::visit(Overloaded{[](wire::Reference reference) -> standin::Value {
                                 return ObjectRef{reference.object};
                               },
                               [](auto&& plain) -> standin::Value { return std::move(plain); }},
                    std::move(value));
}

wire::Value to_wire(standin::Value value) {
  return std::visit(
      Overloaded{[](ObjectRef reference) -> wire::Value { return wire::Reference{reference.id}; },
                 [](auto&& plain) -> wire::Value { return std::move(plain); }},
      std::move(value));
}

wire::Reply carry_out(Surface& surface, wire::Incoming message) {
  wire::Request request = wire::read_request(std::move(message));
  // Absent arguments mean a property read; a present but empty list is still a call, with zero
  // arguments.
  if (!request.arguments) return to_wire(surface.get(request.object, request.member));
  std::vector<standin::Value> arguments;
  arguments.reserve(request.arguments->size());
  for (wire::Value& argument : *request.arguments)
    arguments.push_back(to_surface(std::move(argument)));
  return to_wire(surface.call(request.object, request.member, std::move(arguments)));
}

}  // namespace

wire::Outgoing answer(Surface& surface, wire::Incoming request) {
  // Copied out first, because the request is moved away below and error replies need the number
  // too.
  const std::optional<std::uint64_t> seq = request.header.seq;
  wire::Reply reply;
  try {
    reply = carry_out(surface, std::move(request));
  } catch (const HostBusy& busy) {
    reply = wire::Rejected{busy.what()};
  } catch (const HostArgumentCount& refused) {
    reply = wire::ArgumentCountRefused{refused.what()};
  } catch (const std::exception& error) {
    // The host's own failures, malformed requests, and running out of memory
    // on a huge one all fail this call alone.
    reply = wire::Failure{error.what()};
  }
  // A reply that cannot be encoded raises WireError here, after the call has already run; the
  // caller then gets a Failure under the same number.
  try {
    return wire::write_reply(seq, std::move(reply));
  } catch (const wire::WireError& error) {
    return wire::write_reply(seq, wire::Failure{error.what()});
  }
}

}  // namespace standin::posix_door
