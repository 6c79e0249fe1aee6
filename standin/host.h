// The whole stand-in application, independent of how it is reached: its
// documents, its script engine, its automation surface and its control
// channel. The front doors (Unix socket, COM) and the process entry sit on
// top of this and hold no state of their own beyond connections.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "surface.h"

namespace standin {

class Host : public Surface {
 public:
  // Opens each document file in turn; the last one opened is the active one.
  // Throws HostError when a file cannot be read or is not a document.
  static std::unique_ptr<Host> create(const std::vector<std::string>& document_files);

  // Handles one control command (one JSON line, without its line end) and
  // returns the reply as one JSON line without its line end.
  virtual std::string control(std::string_view command_line) = 0;

  // True once a control command asked the host to quit.
  virtual bool quit_requested() const = 0;

  // Asked for each incoming call before it runs: true when the host is busy
  // and refuses it. get() and call() ask too, and throw HostBusy.
  virtual bool refuses_call() = 0;
};

}  // namespace standin
