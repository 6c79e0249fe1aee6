#include "platform.h"

#include <io.h>
#include <windows.h>

#include <cstdio>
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

bool input_is_terminal() { return _isatty(_fileno(stdin)) != 0; }

void prepare_console() { SetConsoleOutputCP(CP_UTF8); }

}  // namespace fieldcheck
