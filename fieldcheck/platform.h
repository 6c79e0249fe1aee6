// What the field check needs of the system it runs on.
#pragma once

#include <filesystem>
#include <string>

namespace fieldcheck {

// The folder holding this program, where the sidecar sits beside it and the
// report is written.
std::filesystem::path program_folder();

// A path as UTF-8 text, whatever the system's code page.
inline std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// True when a person can answer on standard input.
bool input_is_terminal();

// Makes the console show what the program writes (UTF-8 on Windows).
void prepare_console();

// True when the console window is the program's own and goes with it, as
// when it was started by a double-click: the reader needs time to read.
bool console_closes_at_exit();

}  // namespace fieldcheck
