// Runs scripts the way DoJavaScript does: in one engine for the host's whole
// life, with the ES3 profile and the object model, each as a global program
// whose completion value becomes the result text. Globals a script leaves
// stay for the next, as in Illustrator, where the user's own scripts share
// the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "application.h"
#include "duktape_heap.h"

namespace standin {

class ScriptBindings;

struct ScriptOutcome {
  bool succeeded;
  // The completion value as text (empty when undefined), or the error as
  // "<error text> (line <n>)".
  std::string text;
  std::uint64_t accesses;  // host accesses of this script alone
};

class ScriptEngine {
 public:
  // `app` must outlive the engine. Throws HostError when no engine can be made.
  explicit ScriptEngine(Application& app);
  ~ScriptEngine();
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  // `script` and the outcome's text are WTF-8.
  ScriptOutcome run(std::string_view script);

 private:
  // Declared first so that it goes last: the bindings' objects live in it.
  DuktapeHeap heap_;
  std::unique_ptr<ScriptBindings> bindings_;
};

}  // namespace standin
