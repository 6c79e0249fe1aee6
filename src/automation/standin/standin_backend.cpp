// Placeholder until the stand-in backend lands: no application is running.
#include "automation/automation.h"

namespace automation {

ObjectPtr attach(std::string_view) { return nullptr; }

}  // namespace automation
