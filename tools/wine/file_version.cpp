// Prints the version resource of each .exe named on the command line as
// Windows reads it (GetFileVersionInfo), one "name: value" line per field,
// so that the Wine run can check what an installer or the file's properties
// would show. Exit status 1 when a file has no version resource.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool print_version(const wchar_t* path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  if (size == 0) return false;
  std::vector<unsigned char> info(size);
  if (!GetFileVersionInfoW(path, 0, size, info.data())) return false;

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length)) return false;
  std::printf("FixedFileVersion: %u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS),
              LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
              LOWORD(fixed->dwFileVersionLS));
  for (const wchar_t* field : {L"ProductName", L"ProductVersion", L"FileDescription",
                               L"FileVersion", L"OriginalFilename"}) {
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + field;
    wchar_t* value = nullptr;
    if (!VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
      return false;
    std::printf("%ls: %ls\n", field, value);
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::printf("== %ls\n", argv[i]);
    if (!print_version(argv[i])) {
      std::printf("no version resource\n");
      status = 1;
    }
  }
  return status;
}
