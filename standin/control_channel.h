// The control channel: one JSON command in, one JSON reply out (docs/
// standin.md, "Control channel"). Malformed commands get an error reply.
#pragma once

#include <string>
#include <string_view>

#include "application.h"

namespace standin {

// Sets `quit_requested` when the command is quit.
std::string handle_control(Application& app, std::string_view command_line, bool& quit_requested);

}  // namespace standin
