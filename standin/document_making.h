// What scripts use to make documents of their own, as the scripting reference
// documents it: app.documents.add(), doc.close(SaveOptions.DONOTSAVECHANGES),
// layers.add(), pathItems.rectangle(), textFrames.add() / pointText() /
// areaText(), threading through nextFrame and previousFrame. It extends the
// member tables of object_model.h with the members that make things.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "object_model.h"

namespace standin {

// The extra properties of `kind`; nullptr when it has none of that name.
const Member* find_making_member(Kind kind, std::string_view name);

// Methods that take arguments and give back a value, named by a number that
// run_making_method() takes.
std::optional<std::size_t> find_making_method(Kind kind, std::string_view name);
// Throws HostError when `binding` is not of the method's kind or an argument
// does not fit.
ScriptValue run_making_method(std::size_t method, ScriptWorld& world, const Binding& binding,
                              std::span<const Incoming> args);

bool is_making_collection(Kind kind);
ScriptValue making_element(ScriptWorld& world, const Binding& binding, std::size_t index);

// The names scripts pass as options: SaveOptions, ElementPlacement.
struct Enumeration {
  std::string_view name;
  std::span<const std::pair<std::string_view, double>> values;
};
std::span<const Enumeration> enumerations();

}  // namespace standin
