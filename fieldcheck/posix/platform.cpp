/*
 * Answers the platform questions on Linux, where /proc/self/exe links to the running program and
 * the console needs no setup.
 */
#include "platform.h"

#include <unistd.h>

namespace fieldcheck {

std::filesystem::path program_folder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

bool input_is_terminal() { return ::isatty(STDIN_FILENO) == 1; }

void prepare_console() {}

bool console_closes_at_exit() { return false; }

}  // namespace fieldcheck
