// The automation backend where COM is absent: attaches to a stand-in host
// registered in the stand-in table of running objects. Connecting makes no
// call, so a busy host cannot refuse the attachment; it refuses calls.
#include <sys/socket.h>

#include <exception>
#include <memory>
#include <utility>

#include "automation/attach_once.h"
#include "automation/standin/host_connection.h"
#include "automation/standin/remote_object.h"
#include "wire/table.h"
#include "wire/unique_fd.h"
#include "wire/wire.h"

namespace automation::backend {

ObjectPtr attach_once(std::string_view prog_id) {
  try {
    const std::string path =
        standin::table::socket_path(prog_id, standin::table::Directory::must_exist);
    const sockaddr_un address = standin::table::socket_address(path);
    posix::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) return nullptr;
    // A socket left by a host that was killed refuses the connection: nothing is running.
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
      return nullptr;
    // Scripts and their results go only to and from a host of this user.
    if (!standin::table::peer_is_same_user(socket.get())) return nullptr;
    return std::make_shared<standin::client::RemoteObject>(
        std::make_shared<standin::client::HostConnection>(std::move(socket)),
        standin::wire::kApplication);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace automation::backend
