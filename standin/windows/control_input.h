// The control channel's input: command lines read from standard input on a
// thread of their own, so that the apartment's thread can wait in its
// message loop, and handed to that thread through its message queue.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace standin::windows_door {

class ControlInput {
 public:
  // Starts reading. Each time lines arrive, and once at end of input,
  // `message` is posted to the thread `receiver`, whose queue must exist.
  ControlInput(DWORD receiver, UINT message);

  struct Arrivals {
    std::vector<std::string> lines;  // without their line ends
    bool ended = false;
  };
  // What has arrived since the last call.
  Arrivals take();

 private:
  struct Inbox {
    std::mutex mutex;
    Arrivals arrivals;
  };
  static void read(std::shared_ptr<Inbox> inbox, DWORD receiver, UINT message);

  std::shared_ptr<Inbox> inbox_;
};

}  // namespace standin::windows_door
