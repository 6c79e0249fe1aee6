#include "posix/run.h"

#include <signal.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <exception>
#include <iostream>
#include <limits>
#include <memory>

#include "host.h"
#include "json/writer.h"
#include "posix/control_channel.h"
#include "posix/registration.h"
#include "posix/serve.h"
#include "posix/stop_signals.h"

namespace standin::posix_door {
namespace {

constexpr const char* kProgId = "Illustrator.Application";

// A capture copies its reply several times over (the engine's pieces, its
// joined text, the text handed out), hundreds of megabytes for a large
// document. glibc would map every block above 32 MB fresh from the kernel and
// give it back after, so each capture faulted all its pages in anew, at a cost
// per byte that grew with the document; the host keeps what it frees instead.
void keep_freed_memory() {
#ifdef __GLIBC__
  ::mallopt(M_MMAP_MAX, 0);
  ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
#endif
}

std::string ready_line(const std::string& socket_path) {
  return json::write(json::Object{{"event", "ready"}, {"socket", socket_path}});
}

}  // namespace

int run(const std::vector<std::string>& document_files) {
  // Output to a reader that has gone fails the write instead of ending the
  // host before it removes its registration.
  ::signal(SIGPIPE, SIG_IGN);
  keep_freed_memory();
  try {
    const std::unique_ptr<Host> host = Host::create(document_files);
    const StopSignals signals;
    const Registration registration(kProgId);
    ControlChannel control(STDIN_FILENO, STDOUT_FILENO);
    if (!control.write_line(ready_line(registration.socket_path()))) return 0;
    return serve(*host, registration.listener(), control, signals);
  } catch (const std::exception& error) {
    std::cerr << "illustrator-standin: " << error.what() << '\n';
    return 1;
  }
}

}  // namespace standin::posix_door
