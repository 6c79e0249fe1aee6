// Test support: a private runtime directory and a real illustrator-standin
// process started in it, driven through its standard input and output.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace standin_test {

// A fresh directory (mode 0700) removed with its contents at the end.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& path() const { return path_; }
  // Writes `content` to a file of that name inside; returns its path.
  std::string write_file(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

// An illustrator-standin process. Its runtime directory is the test's
// XDG_RUNTIME_DIR, inherited; its standard error goes to `error_file`.
class StandinProcess {
 public:
  StandinProcess(const std::vector<std::string>& document_files, std::string error_file);
  // Kills the host if it is still running.
  ~StandinProcess();
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;

  // The next line of its standard output without the LF, "" at its end.
  // Throws when nothing comes within a generous time.
  std::string read_line();
  // Reads the first line; true when it is the ready announcement.
  bool wait_ready();
  // Sends one control command and returns the reply line.
  std::string control(const std::string& command);
  void close_input();
  void send_signal(int signal);
  // Waits for the process to end: its exit status, or 128 + the signal.
  int wait_exit();
  // What it wrote to standard error so far.
  std::string error_output() const;

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string error_file_;
  std::string pending_;
};

}  // namespace standin_test
