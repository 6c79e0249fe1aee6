// The sidecar as its clients run it: a child process with pipes for its
// standard input, output and error, one line each way at a time.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fieldcheck {

class ProcessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SidecarProcess {
 public:
  // Starts `program` with no arguments. Throws ProcessError when it cannot.
  explicit SidecarProcess(const std::filesystem::path& program);
  // Ends the process if it still runs.
  ~SidecarProcess();
  SidecarProcess(const SidecarProcess&) = delete;
  SidecarProcess& operator=(const SidecarProcess&) = delete;

  // Writes `line` and an LF. Throws ProcessError when the pipe is closed.
  void send_line(std::string_view line);
  // The next line of its output with its line end, or nullopt when none
  // came within `timeout`. Throws ProcessError when its output has ended.
  std::optional<std::string> read_line(std::chrono::milliseconds timeout);
  // Closes its input and waits up to `timeout` for it to end: its exit
  // status, or nullopt when it still runs.
  std::optional<int> finish(std::chrono::milliseconds timeout);
  // What it wrote to standard error; read once it has ended.
  std::string error_output();

  struct Pipes;

 private:
  // Appends what the process writes next to `pending_`; false when nothing
  // came before `deadline`. Throws ProcessError when its output has ended.
  bool read_more(std::chrono::steady_clock::time_point deadline);

  std::unique_ptr<Pipes> pipes_;
  std::string pending_;  // output read past the last line handed out
};

}  // namespace fieldcheck
