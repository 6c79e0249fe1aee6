// The stand-in table of running objects: one Unix-domain socket per ProgID in
// a directory only this user can enter. Hosts register there; clients attach
// there. Both sides use these rules, so they always agree on the place.
#pragma once

#include <sys/un.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace standin::table {

class TableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Directory { must_exist, create };

// $XDG_RUNTIME_DIR when it is set to an absolute path, else
// /tmp/illustrator-standin-<uid>. Throws TableError when it is missing (and
// not to be created), not a directory, not owned by this user or open to
// anyone else: a socket there could be planted or reached by others.
std::string runtime_directory(Directory how);

// The socket's file name for `prog_id`: ASCII letters, digits, '.', '-' and
// '_' as they are, every other byte as %XX, then ".sock". It never holds a
// '/' and never names "." or "..".
std::string socket_file_name(std::string_view prog_id);

// The runtime directory joined with socket_file_name(prog_id). Throws
// TableError when the directory is refused.
std::string socket_path(std::string_view prog_id, Directory how);

// The address of the socket at `path`. Throws TableError when the path is too
// long for a socket address.
sockaddr_un socket_address(const std::string& path);

// True when the process at the other end of the connected Unix-domain socket
// `fd` runs as this process's effective user.
bool peer_is_same_user(int fd);

}  // namespace standin::table
