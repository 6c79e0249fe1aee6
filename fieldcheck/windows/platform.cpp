#include "platform.h"

#include <windows.h>

#include <string>

namespace fieldcheck {

std::filesystem::path program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return std::filesystem::path(path).parent_path();
}

// _isatty() is true for NUL too, which no one types into: only a console
// has a console mode.
bool input_is_terminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void prepare_console() { SetConsoleOutputCP(CP_UTF8); }

// A console shared with no other process was made for this one.
bool console_closes_at_exit() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace fieldcheck
