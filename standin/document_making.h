// What scripts use to make documents of their own, as the scripting reference
// documents it: app.documents.add(), doc.close(SaveOptions.DONOTSAVECHANGES),
// layers.add(), pathItems.rectangle(), textFrames.add() / pointText() /
// areaText(), threading through nextFrame and previousFrame: the members that
// make things, in member tables of their own.
#pragma once

#include <span>
#include <string_view>
#include <utility>

#include "object_model.h"

namespace standin {

// The tables of the members that make things, which find_member() looks
// through with the rest.
std::span<const MemberTable> making_members();

// The names scripts pass as options: SaveOptions, ElementPlacement.
struct Enumeration {
  std::string_view name;
  std::span<const std::pair<std::string_view, double>> values;
};
std::span<const Enumeration> enumerations();

}  // namespace standin
