// illustrator-standin.exe [document.json ...]
// wmain, so that document paths arrive as UTF-16 whatever the code page.
#include <string>
#include <vector>

#include "automation/com/utf16.h"
#include "windows/run.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> document_files;
  for (int i = 1; i < argc; ++i) {
    document_files.push_back(automation::utf16::to_utf8(std::wstring_view(argv[i])));
  }
  return standin::windows_door::run(document_files);
}
