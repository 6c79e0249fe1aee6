/*
 * Runs a child process over two pipes, with its standard error appended to a file. The constructor
 * spawns the child, and bytes read from its output collect in pending_ until read_line() can cut a
 * line from them. wait_ready() and control() take their answers from that same stream, so calls
 * have to follow the order in which the child writes. Waiting too long for output or for the exit
 * throws instead of hanging the test.
 */
#include "standin_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace standin_test {
namespace {

constexpr int kPatienceMilliseconds = 30000;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + " failed");
}

}  // namespace

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "standin-test-XXXXXX").string();
  check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  // The error_code overload does not report a failed removal by throwing, which in a destructor
  // would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryDirectory::write_file(const std::string& name,
                                           const std::string& content) const {
  const std::string path = path_ + "/" + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

StandinProcess::StandinProcess(const std::vector<std::string>& document_files,
                               std::string error_file)
    : error_file_(std::move(error_file)) {
  int to_host[2];
  int from_host[2];
  // O_CLOEXEC keeps the original descriptors out of the child; the copies dup2 makes lack the
  // flag. Otherwise the child would hold the write end of its own input and never see it end after
  // close_input().
  check(::pipe2(to_host, O_CLOEXEC) == 0 && ::pipe2(from_host, O_CLOEXEC) == 0, "pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_host[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_host[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file_.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  std::vector<std::string> arguments{STANDIN_EXECUTABLE};
  arguments.insert(arguments.end(), document_files.begin(), document_files.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int spawned =
      ::posix_spawn(&pid_, STANDIN_EXECUTABLE, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(to_host[0]);
  ::close(from_host[1]);
  input_ = to_host[1];
  output_ = from_host[0];
  check(spawned == 0, "posix_spawn");
}

StandinProcess::~StandinProcess() {
  // wait_exit() leaves -1 here once the child is reaped, and kill() with -1 would signal every
  // process it may reach.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (input_ >= 0) ::close(input_);
  ::close(output_);
}

std::string StandinProcess::read_line() {
  while (true) {
    // One read can bring several lines, so buffered ones are handed out before waiting again.
    if (const auto lf = pending_.find('\n'); lf != std::string::npos) {
      std::string line = pending_.substr(0, lf);
      pending_.erase(0, lf + 1);
      return line;
    }
    pollfd wait{output_, POLLIN, 0};
    if (::poll(&wait, 1, kPatienceMilliseconds) != 1)
      throw std::runtime_error("illustrator-standin wrote no line in time");
    char chunk[65536];
    const ssize_t n = ::read(output_, chunk, sizeof chunk);
    // At the end of output an unterminated rest is returned once, and later calls give "".
    if (n <= 0) return std::exchange(pending_, {});
    pending_.append(chunk, static_cast<std::size_t>(n));
  }
}

bool StandinProcess::wait_ready() {
  return read_line().find("\"event\": \"ready\"") != std::string::npos;
}

std::string StandinProcess::control(const std::string& command) {
  const std::string line = command + "\n";
  check(::write(input_, line.data(), line.size()) == static_cast<ssize_t>(line.size()),
        "writing a control command");
  return read_line();
}

void StandinProcess::close_input() {
  ::close(input_);
  // Keeps the destructor from closing the same number twice.
  input_ = -1;
}

void StandinProcess::send_signal(int signal) { ::kill(pid_, signal); }

int StandinProcess::wait_exit() {
  int status = 0;
  // WNOHANG returns 0 while the child runs, so this looks every 10 ms. A child ended by SIGKILL
  // (9) gives 137.
  for (int waited = 0; ::waitpid(pid_, &status, WNOHANG) == 0; waited += 10) {
    if (waited > kPatienceMilliseconds)
      throw std::runtime_error("illustrator-standin did not stop");
    ::usleep(10000);
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string StandinProcess::error_output() const {
  std::ifstream file(error_file_, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

}  // namespace standin_test
