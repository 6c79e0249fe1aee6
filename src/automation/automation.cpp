#include "automation/automation.h"

#include <utility>

namespace automation {

std::string take_text(Value&& value, std::string_view what) {
  if (auto* text = std::get_if<std::string>(&value)) return std::move(*text);
  throw Error(std::string(what) + " is not a text");
}

ObjectPtr take_object(Value&& value, std::string_view what) {
  if (auto* object = std::get_if<ObjectPtr>(&value); object && *object) return std::move(*object);
  throw Error(std::string(what) + " is not an object");
}

}  // namespace automation
