/*
 * Turns single attempts into calls that wait out a busy host: get, call and attach each wrap a
 * one-attempt function in retry_while_busy, on one shared steady clock. call also remembers, per
 * object, which methods refused their argument count.
 */
#include "automation/automation.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "automation/attach_once.h"
#include "automation/busy_wait.h"

namespace automation {
namespace {

class SteadyClock final : public Clock {
 public:
  TimePoint now() override { return std::chrono::steady_clock::now(); }
  void sleep_for(std::chrono::steady_clock::duration pause) override {
    std::this_thread::sleep_for(pause);
  }
};

}  // namespace

Clock& real_clock() {
  static SteadyClock clock;
  return clock;
}

Value Object::get(std::string_view property) {
  return retry_while_busy([&] { return get_once(property); });
}

Value Object::call(std::string_view method, std::vector<Value> args) {
  const auto attempt = [&] { return retry_while_busy([&] { return call_once(method, args); }); };
  // A method already listed goes out trimmed at once, sparing a refused call. attempt captures
  // args by reference, so it sends the trimmed vector.
  if (args.size() > 1 && takes_first_argument_only(method)) args.resize(1);
  try {
    return attempt();
  } catch (const ArgumentCountRefused&) {
    // With one argument or none there is nothing left to drop, so the refusal goes to the caller.
    if (args.size() <= 1) throw;
  }
  // The refused call never ran, so asking again runs nothing twice.
  first_argument_only_.emplace_back(method);
  args.resize(1);
  return attempt();
}

bool Object::takes_first_argument_only(std::string_view method) const {
  return std::find(first_argument_only_.begin(), first_argument_only_.end(), method) !=
         first_argument_only_.end();
}

ObjectPtr attach(std::string_view prog_id) {
  return retry_while_busy([&] { return backend::attach_once(prog_id); });
}

std::string take_text(Value&& value, std::string_view what) {
  if (auto* text = std::get_if<std::string>(&value)) return std::move(*text);
  throw Error(std::string(what) + " is not a text");
}

ObjectPtr take_object(Value&& value, std::string_view what) {
  // A null ObjectPtr fails here too, so the result is never null.
  if (auto* object = std::get_if<ObjectPtr>(&value); object && *object) return std::move(*object);
  throw Error(std::string(what) + " is not an object");
}

}  // namespace automation
