// automation::Value to and from VARIANT.
#pragma once

#include <oaidl.h>

#include <string_view>

#include "automation/automation.h"

namespace automation::com {

// Fills `target`, which is empty: an empty value becomes a missing optional
// argument. Throws Error for an object that is not a remote one.
void to_variant(const Value& value, VARIANT& target);

// The value of `source`; `member` names where it came from, for the failure
// text of a type the sidecar has no use for.
Value from_variant(VARIANT& source, std::string_view member);

}  // namespace automation::com
