/*
 * Wraps the Win32 registry calls so that a missing key is an ordinary result while other failures
 * to open, create, write or remove become a RegistryError naming the key. A handle from open may
 * only query values and one from create may only set them, so default_text belongs to the first
 * and set_default_text to the second.
 */
#include "windows/registry_key.h"

#include <cstdint>
#include <utility>

#include "automation/com/com_failure.h"
#include "automation/com/utf16.h"

namespace standin::windows_door {
namespace {

// `status` is the code the registry function returned, as these functions do not report through
// GetLastError; 5 (access denied) is shown as HRESULT 0x80070005.
[[noreturn]] void fail(const char* what, const std::wstring& name, LSTATUS status) {
  throw RegistryError(
      std::string(what) + " " + automation::utf16::to_utf8(std::wstring_view(name)) + ": " +
      automation::com::hresult_text(static_cast<std::uint32_t>(HRESULT_FROM_WIN32(status))));
}

}  // namespace

std::wstring registry_key_name(HKEY root, const std::wstring& path) {
  if (root == HKEY_CURRENT_USER) return L"HKCU\\" + path;
  if (root == HKEY_LOCAL_MACHINE) return L"HKLM\\" + path;
  return path;
}

std::optional<RegistryKey> RegistryKey::open(HKEY root, const std::wstring& path) {
  HKEY key = nullptr;
  const LSTATUS status = RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, &key);
  // Only absence gives none: register_server takes none as leave to write, so a key it cannot read
  // has to throw.
  if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
  if (status != ERROR_SUCCESS) fail("cannot open", registry_key_name(root, path), status);
  return RegistryKey(key, registry_key_name(root, path));
}

RegistryKey RegistryKey::create(HKEY root, const std::wstring& path) {
  HKEY key = nullptr;
  const LSTATUS status = RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_SET_VALUE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) fail("cannot create", registry_key_name(root, path), status);
  return RegistryKey(key, registry_key_name(root, path));
}

// The source is left with a null handle, which its destructor skips, so the key is closed once.
RegistryKey::RegistryKey(RegistryKey&& other) noexcept
    : key_(std::exchange(other.key_, nullptr)), name_(std::move(other.name_)) {}

RegistryKey::~RegistryKey() {
  if (key_) RegCloseKey(key_);
}

std::optional<std::wstring> RegistryKey::default_text() const {
  DWORD bytes = 0;
  if (RegGetValueW(key_, nullptr, nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // `bytes` is capacity going in and size coming out: "abc" gives 8, so 4 characters, cut to 3
  // below. A value that grew between the calls no longer fits and reads as none.
  std::wstring text(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(key_, nullptr, nullptr, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The size counted the terminating null, which RegGetValueW guarantees.
  text.resize(bytes / sizeof(wchar_t) - 1);
  return text;
}

void RegistryKey::set_default_text(const std::wstring& text) const {
  // REG_SZ data includes its terminating null: "abc" is written as 8 bytes.
  const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  const LSTATUS status =
      RegSetValueExW(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
  if (status != ERROR_SUCCESS) fail("cannot write", name_, status);
}

bool remove_registry_tree(HKEY root, const std::wstring& path) {
  const LSTATUS status = RegDeleteTreeW(root, path.c_str());
  if (status == ERROR_FILE_NOT_FOUND) return false;
  if (status != ERROR_SUCCESS) fail("cannot remove", registry_key_name(root, path), status);
  return true;
}

}  // namespace standin::windows_door
