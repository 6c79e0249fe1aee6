// What each backend supplies to attach(): one attempt, without waiting.
#pragma once

#include <string_view>

#include "automation/automation.h"

namespace automation::backend {

// The running instance registered under `prog_id`, or nullptr when none is
// running or automation is unavailable. Throws Busy when the instance
// refused to be reached because it is busy.
ObjectPtr attach_once(std::string_view prog_id);

}  // namespace automation::backend
