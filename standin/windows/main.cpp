// illustrator-standin [document.json ...]
// illustrator-standin /RegServer | /UnregServer
// wmain, so that document paths arrive as UTF-16 whatever the code page.
#include <wchar.h>

#include <iostream>
#include <string>
#include <vector>

#include "automation/com/utf16.h"
#include "windows/run.h"
#include "windows/server_registration.h"

namespace {

// A COM server's switches, written with / or -, in any case.
bool is_switch(const wchar_t* argument, const wchar_t* name) {
  return (argument[0] == L'/' || argument[0] == L'-') && _wcsicmp(argument + 1, name) == 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i) {
    const bool registering = is_switch(argv[i], L"RegServer");
    if (!registering && !is_switch(argv[i], L"UnregServer")) continue;
    if (argc != 2) {
      std::cerr << "illustrator-standin: " << (registering ? "/RegServer" : "/UnregServer")
                << " takes no other arguments\n";
      return 1;
    }
    return registering ? standin::windows_door::register_server()
                       : standin::windows_door::unregister_server();
  }
  std::vector<std::string> document_files;
  for (int i = 1; i < argc; ++i) {
    document_files.push_back(automation::utf16::to_utf8(std::wstring_view(argv[i])));
  }
  return standin::windows_door::run(document_files);
}
