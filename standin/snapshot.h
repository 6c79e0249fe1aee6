// The whole state of the stand-in as one JSON value, for tests and demos
// (docs/standin.md, "Control channel", command snapshot).
#pragma once

#include "application.h"
#include "json/value.h"

namespace standin {

json::Value snapshot(const Application& app);

}  // namespace standin
