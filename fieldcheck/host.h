// Illustrator as the field check reaches it: through the sidecar's own
// automation code, running short scripts with DoJavaScript.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "automation/automation.h"
#include "json/value.h"

namespace fieldcheck {

class Host {
 public:
  explicit Host(automation::ObjectPtr application) : application_(std::move(application)) {}

  // The script's result text. Throws automation::Error.
  std::string run(std::string_view script);
  // Runs `script` as the body of a function, after a helper `encode(value)`
  // that writes JSON text in the host's ES3 dialect; the script returns
  // encode(...), read back as that JSON.
  json::Value run_json(std::string_view script);
  // DoJavaScript with the arguments as given: the script first.
  automation::Value call_do_javascript(std::vector<automation::Value> args);
  automation::Object& application() { return *application_; }

 private:
  automation::ObjectPtr application_;
};

// A script's string literal holding `text` (UTF-8), every character outside
// printable ASCII as a \u escape.
std::string script_text(std::string_view text);

}  // namespace fieldcheck
