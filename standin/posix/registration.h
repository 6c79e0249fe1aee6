// The host's entry in the stand-in table of running objects: a listening
// socket under its ProgID, guarded by a lock that the host holds for its
// life. The lock, not the socket, decides whether a host is running, so two
// hosts starting at once cannot both register; a socket left by a killed
// host (whose lock the system has released) is simply replaced.
#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "wire/unique_fd.h"

namespace standin::posix_door {

class RegistrationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Registration {
 public:
  // Throws RegistrationError, with a message for people, when another host is
  // registered under `prog_id` or the table cannot be used.
  explicit Registration(std::string_view prog_id);
  // Removes the socket, unless something else has since taken its place.
  ~Registration();
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

  // Non-blocking; accepted connections still need their peer checked.
  int listener() const { return listener_.get(); }
  const std::string& socket_path() const { return path_; }

 private:
  std::string path_;
  posix::UniqueFd lock_;
  posix::UniqueFd listener_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace standin::posix_door
