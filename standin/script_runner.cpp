/*
 * Compiles and runs each script in one long-lived Duktape heap and turns its completion value or
 * its error into text. Converting a value can run script code of its own, so it happens inside
 * duk_safe_call, where a throw becomes a result code and not a fatal error. The value stack
 * carries the result from step to step and is emptied at the end of each run.
 */
#include "script_runner.h"

#include "array_join.h"
#include "duktape_heap.h"
#include "es3_profile.h"
#include "script_bindings.h"
#include "text_units.h"

namespace standin {
namespace {

// [value] -> [text]. May run script code (toString) and so may throw.
duk_ret_t completion_to_text(duk_context* ctx, void*) {
  if (duk_is_undefined(ctx, -1)) {
    duk_push_literal(ctx, "");
  } else {
    duk_dup_top(ctx);
    duk_to_string(ctx, -1);
  }
  return 1;
}

// [thrown] -> [text, line]. May run script code and so may throw.
duk_ret_t describe_thrown(duk_context* ctx, void*) {
  // Made absolute, since the pushes below would shift what -1 refers to.
  const duk_idx_t thrown = duk_normalize_index(ctx, -1);
  duk_dup(ctx, thrown);
  duk_to_string(ctx, -1);
  if (duk_is_object(ctx, thrown)) {
    duk_get_prop_literal(ctx, thrown, "lineNumber");
  } else {
    duk_push_undefined(ctx);
  }
  return 2;
}

// Gives an empty string when the stack value is not a string.
std::string engine_text(duk_context* ctx, duk_idx_t at) {
  duk_size_t size = 0;
  const char* bytes = duk_get_lstring(ctx, at, &size);
  return wtf8_from_utf8(std::string_view(bytes ? bytes : "", bytes ? size : 0));
}

// Expects the thrown value on top of the stack; the protected call replaces it with the text at -2
// and the line at -1.
std::string error_text(duk_context* ctx) {
  if (duk_safe_call(ctx, describe_thrown, nullptr, 1, 2) != DUK_EXEC_SUCCESS) {
    return "Error: the script failed with a value that cannot be shown";
  }
  std::string text = engine_text(ctx, -2);
  // Syntax errors carry their line in the message already.
  if (duk_is_number(ctx, -1) && text.find("(line ") == std::string::npos) {
    text += " (line " + std::to_string(static_cast<long long>(duk_get_number(ctx, -1))) + ")";
  }
  return text;
}

}  // namespace

ScriptEngine::ScriptEngine(Application& app) : heap_(create_duktape_heap()) {
  duk_context* ctx = heap_.get();
  apply_es3_profile(ctx);
  install_linear_join(ctx);
  bindings_ = std::make_unique<ScriptBindings>(ctx, app);
}

ScriptEngine::~ScriptEngine() = default;

ScriptOutcome ScriptEngine::run(std::string_view script) {
  duk_context* ctx = heap_.get();
  bindings_->begin_script();
  const std::uint64_t accesses_before = bindings_->accesses();
  const std::string source = cesu8_from_utf8(script);
  // Each step leaves one value on top, its result or its error, so a failed compile skips the call
  // and leaves the error for error_text.
  const bool ran = duk_pcompile_lstring(ctx, 0, source.data(), source.size()) == DUK_EXEC_SUCCESS &&
                   duk_pcall(ctx, 0) == DUK_EXEC_SUCCESS;
  ScriptOutcome outcome{false, {}, 0};
  // If the conversion itself throws, its error takes the value's place and the script is reported
  // as failed.
  if (ran && duk_safe_call(ctx, completion_to_text, nullptr, 1, 1) == DUK_EXEC_SUCCESS) {
    outcome = {true, engine_text(ctx, -1), 0};
  } else {
    outcome.text = error_text(ctx);
  }
  // The engine outlives the script: leave its value stack as it was.
  duk_set_top(ctx, 0);
  // Taken after the conversion to text, so host accesses made by a toString count for this script
  // as well.
  outcome.accesses = bindings_->accesses() - accesses_before;
  return outcome;
}

}  // namespace standin
