/*
 * Claims a program id for one running host and opens its listening socket. The constructor takes
 * an exclusive lock first, and only then replaces the socket file, so it cannot remove the socket
 * of a host that still holds the lock. Failures surface as RegistrationError. The destructor
 * removes the socket file but leaves the lock file in place.
 */
#include "posix/registration.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "wire/table.h"

namespace standin::posix_door {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path) {
  throw RegistrationError(what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

Registration::Registration(std::string_view prog_id) {
  try {
    path_ = table::socket_path(prog_id, table::Directory::create);
  } catch (const table::TableError& error) {
    throw RegistrationError(error.what());
  }
  const std::string lock_path = path_ + ".lock";
  lock_.reset(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!lock_) fail("Cannot open the lock file", lock_path);
  // LOCK_NB makes a second host fail at once instead of waiting. The kernel drops the lock when
  // its holder exits, even after a crash, so a leftover lock file blocks nobody.
  if (::flock(lock_.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK)
      throw RegistrationError("Another stand-in host is already running as " +
                              std::string(prog_id) + " (" + path_ + ")");
    fail("Cannot lock", lock_path);
  }

  // Holding the lock, any socket here was left by a host that is gone.
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
    fail("Cannot remove the stale socket", path_);
  sockaddr_un address;
  try {
    address = table::socket_address(path_);
  } catch (const table::TableError& error) {
    throw RegistrationError(error.what());
  }
  listener_.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!listener_) fail("Cannot create a socket for", path_);
  if (::bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    fail("Cannot bind", path_);
  struct stat info {};
  // The mode is set before listen(), so no client can connect while wider permissions apply.
  if (::chmod(path_.c_str(), 0600) != 0 || ::stat(path_.c_str(), &info) != 0 ||
      ::listen(listener_.get(), SOMAXCONN) != 0) {
    // The destructor does not run when the constructor throws, so the socket file is removed here;
    // unlink() may change errno, which fail() reports.
    const int error = errno;
    ::unlink(path_.c_str());
    errno = error;
    fail("Cannot listen on", path_);
  }
  device_ = info.st_dev;
  inode_ = info.st_ino;
}

Registration::~Registration() {
  struct stat info {};
  // Device and inode must match those recorded after bind(), so a file that has since taken the
  // path is left alone.
  if (::stat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_)
    ::unlink(path_.c_str());
}

}  // namespace standin::posix_door
