#include "windows/run.h"

#include <fcntl.h>
#include <io.h>
#include <ole2.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <iostream>
#include <memory>
#include <string_view>

#include "automation/com/apartment.h"
#include "automation/com/com_ptr.h"
#include "host.h"
#include "json/writer.h"
#include "windows/active_object.h"
#include "windows/busy_filter.h"
#include "windows/class_id.h"
#include "windows/control_input.h"
#include "windows/instance_lock.h"
#include "windows/object_kinds.h"
#include "windows/surface_dispatch.h"

namespace standin::windows_door {
namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr UINT kControlArrived = WM_APP + 1;

bool write_line(std::string_view line) {
  std::string bytes(line);
  bytes += '\n';
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const int count = _write(kStandardOutput, rest.data(),
                             static_cast<unsigned>(std::min<std::size_t>(rest.size(), INT_MAX)));
    if (count <= 0) return false;
    rest.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Answers every command that has arrived; false once the host is to stop.
bool answer_control(Host& host, ControlInput& input) {
  auto arrivals = input.take();
  for (std::string_view command : arrivals.lines) {
    if (!command.empty() && command.back() == '\r') command.remove_suffix(1);
    if (blank(command)) continue;
    if (!write_line(host.control(command)) || host.quit_requested()) return false;
  }
  return !arrivals.ended;
}

// Incoming COM calls arrive as window messages of the apartment and are
// dispatched here, between control commands, so nothing runs concurrently.
int serve(Host& host, ControlInput& input) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.hwnd == nullptr && message.message == kControlArrived) {
      if (!answer_control(host, input)) return 0;
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int run(const std::vector<std::string>& document_files) {
  // Bytes as they are: no CR LF translation of the control lines.
  _setmode(kStandardInput, _O_BINARY);
  _setmode(kStandardOutput, _O_BINARY);
  try {
    const std::unique_ptr<Host> host = Host::create(document_files);
    const InstanceLock only_one;
    const automation::com::Apartment apartment;
    if (!apartment.ready()) throw std::runtime_error("cannot set up COM for this thread");
    // The thread's message queue must exist before the reader posts to it.
    MSG unused;
    PeekMessageW(&unused, nullptr, 0, 0, PM_NOREMOVE);

    // Filtering before the application is registered: no call can reach it
    // unasked.
    const automation::com::ComPtr<IMessageFilter> filter(BusyFilter::create(*host));
    const FilterRegistration filtering(filter.get());
    const automation::com::ComPtr<IDispatch> application(
        SurfaceDispatch::create(*host, kApplication, kApplicationKind));
    const ActiveObject registration(application.get(), kApplicationClassId);
    ControlInput input(GetCurrentThreadId(), kControlArrived);
    if (!write_line(json::write(json::Object{{"event", "ready"}}))) return 0;
    return serve(*host, input);
  } catch (const std::exception& error) {
    std::cerr << "illustrator-standin: " << error.what() << '\n';
    return 1;
  }
}

}  // namespace standin::windows_door
