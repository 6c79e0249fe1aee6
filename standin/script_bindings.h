// Puts the object model (object_model.h) into a Duktape heap as the global
// `app`. Each host object is a proxy made from C whose traps read, write and
// call its members and count every access (docs/standin.md, "Access
// counts"); objects that keep their identity are one proxy for the script.
#pragma once

#include <duktape.h>

#include <cstdint>
#include <memory>

#include "application.h"

namespace standin {

class BindingSession;

class ScriptBindings {
 public:
  // Installs `app` in the heap's global object; `app` and the heap must
  // outlive every script run while these bindings exist.
  ScriptBindings(duk_context* context, Application& app);
  ~ScriptBindings();
  ScriptBindings(const ScriptBindings&) = delete;
  ScriptBindings& operator=(const ScriptBindings&) = delete;

  // Before each script: the objects handed to earlier scripts other than
  // `app` stop standing for anything, so that the bindings of a host that
  // runs for weeks do not grow with every script.
  void begin_script();

  // Since the bindings were made.
  std::uint64_t accesses() const;

 private:
  std::unique_ptr<BindingSession> session_;
};

}  // namespace standin
