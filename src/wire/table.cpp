/*
 * Turns a name into the path and address of a Unix socket in a directory private to the current
 * user, and tells whether a connected peer runs as that user. A path is handed out only once its
 * directory has passed the checks; a failed check throws TableError. Nothing is cached, so each
 * call looks at the environment and the file system again.
 */
#include "wire/table.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace standin::table {
namespace {

std::string chosen_directory() {
  // Relative values are invalid by the XDG convention and are ignored.
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/') return xdg;
  return "/tmp/illustrator-standin-" + std::to_string(::geteuid());
}

[[noreturn]] void refuse(const std::string& directory, const std::string& why) {
  throw TableError("The stand-in runtime directory " + directory + " " + why);
}

void check_private(const std::string& directory, Directory how) {
  struct stat info {};
  if (::lstat(directory.c_str(), &info) != 0) {
    if (errno != ENOENT || how != Directory::create)
      refuse(directory, std::string("cannot be used: ") + std::strerror(errno));
    // EEXIST means another process made it first; the second lstat() reads whatever is there now,
    // so the checks below apply to it too.
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
      refuse(directory, std::string("cannot be created: ") + std::strerror(errno));
    if (::lstat(directory.c_str(), &info) != 0)
      refuse(directory, std::string("cannot be used: ") + std::strerror(errno));
  }
  if (!S_ISDIR(info.st_mode)) refuse(directory, "is not a directory");
  if (info.st_uid != ::geteuid()) refuse(directory, "belongs to another user");
  // Any group or other bit refuses it: 0750 & 077 leaves 050, while 0700 leaves 0.
  if ((info.st_mode & 077) != 0) refuse(directory, "is open to other users (it must be 0700)");
}

bool kept_as_is(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '.' || byte == '-' || byte == '_';
}

}  // namespace

std::string runtime_directory(Directory how) {
  std::string directory = chosen_directory();
  check_private(directory, how);
  return directory;
}

// Escaping '/' keeps the name a single path component, and escaping '%' itself keeps different
// names apart: "a/b" gives "a%2Fb.sock".
std::string socket_file_name(std::string_view prog_id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  for (unsigned char byte : prog_id) {
    if (kept_as_is(byte)) {
      name += static_cast<char>(byte);
    } else {
      name += '%';
      name += kHex[byte >> 4];
      name += kHex[byte & 0xF];
    }
  }
  return name + ".sock";
}

std::string socket_path(std::string_view prog_id, Directory how) {
  return runtime_directory(how) + "/" + socket_file_name(prog_id);
}

sockaddr_un socket_address(const std::string& path) {
  sockaddr_un address{};
  // A path exactly as long as sun_path is refused too, since the copy below includes the
  // terminating NUL.
  if (path.size() >= sizeof address.sun_path)
    throw TableError("The stand-in socket path is too long for a socket address: " + path);
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

bool peer_is_same_user(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
    return false;
  return peer.uid == ::geteuid();
}

}  // namespace standin::table
