// The control channel: one JSON command in, one JSON reply out (docs/
// standin.md, "Control channel"). Malformed commands get an error reply.
#pragma once

#include <string>
#include <string_view>

#include "application.h"
#include "script_runner.h"

namespace standin {

// Sets `quit_requested` when the command is quit. `engine` is the host's,
// in which run_script runs its script.
std::string handle_control(Application& app, ScriptEngine& engine, std::string_view command_line,
                           bool& quit_requested);

}  // namespace standin
