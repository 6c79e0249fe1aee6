// Runs one script the way DoJavaScript does: in a fresh engine with the ES3
// profile and the object model, as a global program whose completion value
// becomes the result text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "application.h"

namespace standin {

struct ScriptOutcome {
  bool succeeded;
  // The completion value as text (empty when undefined), or the error as
  // "<error text> (line <n>)".
  std::string text;
  std::uint64_t accesses;
};

// `script` and the outcome's text are WTF-8.
ScriptOutcome run_script(Application& app, std::string_view script);

}  // namespace standin
