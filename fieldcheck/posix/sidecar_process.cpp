/*
 * Runs the sidecar as a child process and talks to it over three pipes tied to its standard input,
 * output and error. The constructor starts it, send_line writes requests, and read_more appends
 * whatever bytes arrive to pending_, which may then end in part of a line. finish closes the input
 * and waits for the exit; the destructor kills and reaps a child whose exit was not collected.
 */
#include "sidecar_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "wire/unique_fd.h"

namespace fieldcheck {

using posix::UniqueFd;

// status stays empty until the child has been reaped; while it is empty, pid still belongs to this
// child and may be signalled.
struct SidecarProcess::Pipes {
  pid_t pid = -1;
  UniqueFd input, output, errors;
  std::optional<int> status;
};

namespace {

[[noreturn]] void fail(const std::string& what) {
  throw ProcessError(what + ": " + std::strerror(errno));
}

std::pair<UniqueFd, UniqueFd> make_pipe() {
  int ends[2];
  // O_CLOEXEC keeps the original ends out of the started sidecar, while dup2 clears it on the
  // three copies. Otherwise the child would hold the write end of its own input and not see that
  // input end.
  if (::pipe2(ends, O_CLOEXEC) != 0) fail("pipe");
  return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

std::optional<int> exit_status(pid_t pid, bool block) {
  int status = 0;
  const pid_t done = ::waitpid(pid, &status, block ? 0 : WNOHANG);
  if (done != pid) return std::nullopt;
  // Death by signal is mapped as shells do it: SIGKILL, number 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

SidecarProcess::SidecarProcess(const std::filesystem::path& program)
    : pipes_(std::make_unique<Pipes>()) {
  auto [input_read, input_write] = make_pipe();
  auto [output_read, output_write] = make_pipe();
  auto [errors_read, errors_write] = make_pipe();
  const std::string path = program.string();
  const pid_t pid = ::fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    ::dup2(input_read.get(), STDIN_FILENO);
    ::dup2(output_write.get(), STDOUT_FILENO);
    ::dup2(errors_write.get(), STDERR_FILENO);
    ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  pipes_->pid = pid;
  pipes_->input = std::move(input_write);
  pipes_->output = std::move(output_read);
  pipes_->errors = std::move(errors_read);
  // A sidecar that has ended must not end this program with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
}

SidecarProcess::~SidecarProcess() {
  if (!pipes_->status) {
    ::kill(pipes_->pid, SIGKILL);
    exit_status(pipes_->pid, true);
  }
}

void SidecarProcess::send_line(std::string_view line) {
  std::string bytes(line);
  bytes += '\n';
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(pipes_->input.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("writing to the sidecar");
    written += static_cast<std::size_t>(n);
  }
}

bool SidecarProcess::read_more(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Less than a whole millisecond rounds to 0 and counts as expired; this also keeps poll from
    // getting a negative, endless timeout.
    if (left.count() <= 0) return false;
    pollfd watched{pipes_->output.get(), POLLIN, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) fail("waiting for the sidecar");
    if (ready == 0) return false;
    char buffer[65536];
    const ssize_t n = ::read(pipes_->output.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw ProcessError("the sidecar's output ended");
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
}

std::optional<int> SidecarProcess::finish(std::chrono::milliseconds timeout) {
  pipes_->input = UniqueFd();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Checks in 10 ms steps; after a timeout the status is still empty and the destructor will kill
  // the child.
  while (!pipes_->status && std::chrono::steady_clock::now() < deadline) {
    pipes_->status = exit_status(pipes_->pid, false);
    if (!pipes_->status) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pipes_->status;
}

std::string SidecarProcess::error_output() {
  std::string text;
  char buffer[4096];
  ::fcntl(pipes_->errors.get(), F_SETFL, O_NONBLOCK);
  // Non-blocking reads end the loop once the pipe is drained, even if the sidecar still runs and
  // holds it open.
  for (ssize_t n; (n = ::read(pipes_->errors.get(), buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace fieldcheck
