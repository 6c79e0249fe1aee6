// The Windows stand-in process: the host, its COM front door and its control
// channel, served from one single-threaded apartment until it quits.
#pragma once

#include <string>
#include <vector>

namespace standin::windows_door {

// Opens `document_files`, registers the application as the running
// Illustrator.Application, writes the ready line and serves until a control
// command asks to quit or the control input ends. Returns the exit status:
// 1, having written nothing to standard output, when a document cannot be
// read or another stand-in is running.
int run(const std::vector<std::string>& document_files);

}  // namespace standin::windows_door
