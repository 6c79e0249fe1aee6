// An open registry key, closed on every path out, with the few reads and
// writes that a COM server's registration needs.
#pragma once

#include <windows.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace standin::windows_door {

class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// HKCU\Software\..., as the registry's own tools name a key; for messages.
std::wstring registry_key_name(HKEY root, const std::wstring& path);

class RegistryKey {
 public:
  // The key `path` below `root`, for reading; none when there is no such
  // key. Throws RegistryError when it exists but cannot be opened.
  static std::optional<RegistryKey> open(HKEY root, const std::wstring& path);
  // The key `path` below `root`, created with the keys above it where they
  // are missing, for writing. Throws RegistryError.
  static RegistryKey create(HKEY root, const std::wstring& path);

  RegistryKey(RegistryKey&& other) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  RegistryKey& operator=(RegistryKey&&) = delete;
  ~RegistryKey();

  // The key's default value; none when it has none or it is not text.
  std::optional<std::wstring> default_text() const;
  // Throws RegistryError.
  void set_default_text(const std::wstring& text) const;

 private:
  RegistryKey(HKEY key, std::wstring name) noexcept : key_(key), name_(std::move(name)) {}

  HKEY key_;
  std::wstring name_;  // for messages: HKCU\Software\...
};

// Removes the key `path` below `root` with every key below it. False when
// there was no such key; throws RegistryError when it cannot be removed.
bool remove_registry_tree(HKEY root, const std::wstring& path);

}  // namespace standin::windows_door
