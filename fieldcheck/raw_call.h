// DoJavaScript made without the automation seam's translation, to learn what
// the seam does not pass on: the HRESULT, the EXCEPINFO and the VARIANT type
// of the result.
#pragma once

#include <vector>

#include "automation/automation.h"
#include "json/value.h"

namespace fieldcheck {

// What the call gave, as data; says so where there is no COM (the stand-in's
// own wire).
json::Value raw_do_javascript(automation::Object& application,
                              const std::vector<automation::Value>& args);

}  // namespace fieldcheck
