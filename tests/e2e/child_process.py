"""A child process of the end-to-end runners: lines to its standard input,
and its output lines, read on a thread so that a silent child never blocks
the runner past a time-out."""

import queue
import subprocess
import threading


class Failure(Exception):
    pass


class Process:
    """A child whose output lines end in `separator`."""

    def __init__(self, command, separator, timeout, env=None):
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, env=env)
        self.separator = separator
        self.timeout = timeout
        self.lines = queue.Queue()
        self.stderr = b""
        threading.Thread(target=self._read, daemon=True).start()
        self._stderr_reader = threading.Thread(target=self._read_stderr, daemon=True)
        self._stderr_reader.start()

    def _read(self):
        pending = b""
        while chunk := self.proc.stdout.read1(1 << 20):
            pending += chunk
            *whole, pending = pending.split(self.separator)
            for line in whole:
                self.lines.put(line)
        if pending:
            self.lines.put(pending + b"<no line end>")
        self.proc.stdout.close()
        self.lines.put(None)

    def _read_stderr(self):
        self.stderr = self.proc.stderr.read()
        self.proc.stderr.close()

    def send_line(self, line):
        self.proc.stdin.write(line + b"\n")
        self.proc.stdin.flush()

    def next_line(self, what):
        """The next output line; Failure when none comes in time or the child ended."""
        try:
            line = self.lines.get(timeout=self.timeout)
        except queue.Empty:
            raise Failure(f"no {what} within {self.timeout} s") from None
        if line is None:
            # What it said on the way out is the only clue to why it ended.
            try:
                status = self.proc.wait(timeout=self.timeout)
            except subprocess.TimeoutExpired:
                status = None
            self._stderr_reader.join(timeout=self.timeout)
            said = self.stderr.decode(errors="replace").strip()[-2000:]
            raise Failure(f"the process ended before its {what} (status {status})"
                          + (f"; it wrote to stderr: {said}" if said else ""))
        return line

    def end(self):
        """Closes its input and waits; returns the exit status."""
        self._close_input()
        try:
            return self.proc.wait(timeout=self.timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise Failure("the process did not end at end of input") from None

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        self._close_input()

    def _close_input(self):
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
