/*
 * Runs the child process on Windows with three anonymous pipes in place of its standard streams.
 * The constructor keeps the parent's ends in Pipes and lets the child's ends close when it
 * returns. send_line writes to the input, and read_more polls the output and appends to pending_,
 * from which lines are cut. finish closes the input and stores the exit status, and the destructor
 * uses that status to decide whether the process must be terminated.
 */
#include "sidecar_process.h"

#include <windows.h>

#include <string>
#include <utility>

#include "platform.h"

namespace fieldcheck {
namespace {

class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  // The source is left null, so its destructor closes nothing and the handle has one owner.
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  ~UniqueHandle() { reset(); }
  HANDLE get() const { return handle_; }
  void reset() {
    if (handle_) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

[[noreturn]] void fail(const std::string& what) {
  throw ProcessError(what + " failed (error " + std::to_string(GetLastError()) + ")");
}

// A pipe whose end `inherited` (0 read, 1 write) the child gets.
std::pair<UniqueHandle, UniqueHandle> make_pipe(int inherited) {
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &attributes, 0)) fail("CreatePipe");
  UniqueHandle ends[2] = {UniqueHandle(read), UniqueHandle(write)};
  // Both ends are created inheritable, so the parent's end is taken back out. If the child
  // inherited the write end of its own input, closing ours in finish would not give it end of
  // file.
  SetHandleInformation(ends[1 - inherited].get(), HANDLE_FLAG_INHERIT, 0);
  return {std::move(ends[0]), std::move(ends[1])};
}

}  // namespace

struct SidecarProcess::Pipes {
  UniqueHandle process, input, output, errors;
  // Set by finish once the process has ended; empty means it may still be running.
  std::optional<int> status;
};

SidecarProcess::SidecarProcess(const std::filesystem::path& program)
    : pipes_(std::make_unique<Pipes>()) {
  // input_read, output_write and errors_write stay local on purpose. Once they close at the end of
  // the constructor, the child's exit breaks the output pipe and read_more can notice it; a write
  // end kept open here would make it wait for the deadline instead.
  auto [input_read, input_write] = make_pipe(0);
  auto [output_read, output_write] = make_pipe(1);
  auto [errors_read, errors_write] = make_pipe(1);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input_read.get();
  startup.hStdOutput = output_write.get();
  startup.hStdError = errors_write.get();
  // CreateProcessW may write into this buffer, so it has to be a modifiable string. The quotes
  // keep a path with spaces together as one argument.
  std::wstring command_line = L"\"" + program.wstring() + L"\"";
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started)) {
    fail("starting " + utf8_of(program));
  }
  CloseHandle(started.hThread);
  pipes_->process = UniqueHandle(started.hProcess);
  pipes_->input = std::move(input_write);
  pipes_->output = std::move(output_read);
  pipes_->errors = std::move(errors_read);
}

SidecarProcess::~SidecarProcess() {
  if (!pipes_->status) TerminateProcess(pipes_->process.get(), 1);
}

void SidecarProcess::send_line(std::string_view line) {
  std::string bytes(line);
  bytes += '\n';
  std::size_t written = 0;
  // WriteFile may take fewer bytes than offered, so the loop goes on from where it stopped.
  while (written < bytes.size()) {
    DWORD n = 0;
    if (!WriteFile(pipes_->input.get(), bytes.data() + written,
                   static_cast<DWORD>(bytes.size() - written), &n, nullptr)) {
      fail("writing to the sidecar");
    }
    written += n;
  }
}

bool SidecarProcess::read_more(std::chrono::steady_clock::time_point deadline) {
  // Anonymous pipes cannot be waited on with a timeout: look, then sleep.
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipes_->output.get(), nullptr, 0, nullptr, &available, nullptr)) {
      throw ProcessError("the sidecar's output ended");
    }
    if (available != 0) break;
    // Tested after the look into the pipe, so output that is already there is taken even when the
    // deadline has passed.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Sleep(2);
  }
  char buffer[65536];
  DWORD n = 0;
  // Bytes are known to be waiting, so this returns with what is there, up to the buffer's size,
  // and does not wait to fill it.
  if (!ReadFile(pipes_->output.get(), buffer, sizeof buffer, &n, nullptr) || n == 0) {
    throw ProcessError("the sidecar's output ended");
  }
  pending_.append(buffer, n);
  return true;
}

std::optional<int> SidecarProcess::finish(std::chrono::milliseconds timeout) {
  // End of file on its input is the child's signal to stop, so this must come before the wait.
  pipes_->input.reset();
  if (WaitForSingleObject(pipes_->process.get(), static_cast<DWORD>(timeout.count())) !=
      WAIT_OBJECT_0) {
    // The status stays empty, which leaves the destructor to terminate the process.
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(pipes_->process.get(), &code);
  pipes_->status = static_cast<int>(code);
  return pipes_->status;
}

std::string SidecarProcess::error_output() {
  std::string text;
  char buffer[4096];
  DWORD available = 0;
  // Reading only after bytes are seen keeps this from blocking; it stops when the pipe is empty or
  // broken. What was read is gone from the pipe, so a second call does not return it again.
  while (PeekNamedPipe(pipes_->errors.get(), nullptr, 0, nullptr, &available, nullptr) &&
         available > 0) {
    DWORD n = 0;
    if (!ReadFile(pipes_->errors.get(), buffer, sizeof buffer, &n, nullptr) || n == 0) break;
    text.append(buffer, n);
  }
  return text;
}

}  // namespace fieldcheck
