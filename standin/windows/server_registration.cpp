#include "windows/server_registration.h"

#include <wchar.h>

#include <initializer_list>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "automation/com/utf16.h"
#include "windows/class_id.h"
#include "windows/registry_key.h"

namespace standin::windows_door {
namespace {

constexpr std::wstring_view kClasses = L"Software\\Classes\\";
constexpr wchar_t kServerName[] = L"Stand-in Illustrator for testing the sidecar";

std::string utf8(std::wstring_view text) { return automation::utf16::to_utf8(text); }

std::wstring prog_id_key() { return std::wstring(kClasses) + kProgId; }
std::wstring class_key() {
  return std::wstring(kClasses) + L"CLSID\\" + application_class_id_text();
}

bool is_ours(const std::wstring& class_id) {
  return _wcsicmp(class_id.c_str(), application_class_id_text().c_str()) == 0;
}

// The class the ProgID maps to in `root`'s classes: none when the ProgID is
// not registered there, an empty text when its key names no class.
std::optional<std::wstring> registered_class(HKEY root) {
  if (!RegistryKey::open(root, prog_id_key())) return std::nullopt;
  const auto class_id = RegistryKey::open(root, prog_id_key() + L"\\CLSID");
  return class_id ? class_id->default_text().value_or(L"") : L"";
}

// This program's path, quoted, as a server's command line must be where the
// path may hold spaces.
std::wstring quoted_program_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) throw RegistryError("cannot find this program's own path");
    if (length < path.size()) {
      path.resize(length);
      return L'"' + path + L'"';
    }
    path.resize(path.size() * 2);
  }
}

// Removes the stand-in's keys; true when there were any. The ProgID's key
// goes only while it maps to the stand-in's class.
bool remove_ours() {
  bool removed = false;
  const auto registered = registered_class(HKEY_CURRENT_USER);
  if (registered && is_ours(*registered)) {
    removed = remove_registry_tree(HKEY_CURRENT_USER, prog_id_key());
  }
  return remove_registry_tree(HKEY_CURRENT_USER, class_key()) || removed;
}

void write_ours(const std::wstring& server) {
  RegistryKey::create(HKEY_CURRENT_USER, class_key()).set_default_text(kServerName);
  RegistryKey::create(HKEY_CURRENT_USER, class_key() + L"\\ProgID").set_default_text(kProgId);
  RegistryKey::create(HKEY_CURRENT_USER, class_key() + L"\\LocalServer32").set_default_text(server);
  RegistryKey::create(HKEY_CURRENT_USER, prog_id_key() + L"\\CLSID")
      .set_default_text(application_class_id_text());
}

}  // namespace

int register_server() {
  try {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      const auto registered = registered_class(root);
      if (!registered || is_ours(*registered)) continue;
      std::cerr << "illustrator-standin: " << utf8(kProgId) << " is registered to another server ("
                << utf8(registry_key_name(root, prog_id_key())) << ", class "
                << (registered->empty() ? "none" : utf8(*registered))
                << "); registering would hide it, so nothing was written\n";
      return 1;
    }
    const std::wstring server = quoted_program_path();
    try {
      write_ours(server);
    } catch (const RegistryError&) {
      // Nothing half written stays behind; the first failure is the one to report.
      try {
        remove_ours();
      } catch (const RegistryError&) {
      }
      throw;
    }
    std::cout << "illustrator-standin: registered as " << utf8(kProgId) << " for this user ("
              << utf8(registry_key_name(HKEY_CURRENT_USER, class_key())) << "), server "
              << utf8(server) << '\n';
    return 0;
  } catch (const RegistryError& error) {
    std::cerr << "illustrator-standin: " << error.what() << '\n';
    return 1;
  }
}

int unregister_server() {
  try {
    std::cout << "illustrator-standin: "
              << (remove_ours() ? "removed the registration" : "no registration") << " as "
              << utf8(kProgId) << " for this user\n";
    return 0;
  } catch (const RegistryError& error) {
    std::cerr << "illustrator-standin: " << error.what() << '\n';
    return 1;
  }
}

}  // namespace standin::windows_door
