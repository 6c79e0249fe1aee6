"""Runs the sidecar beside the stand-in host on Linux and talks to both: the
client side that the demonstration and the protocol reference share.

    with Session(sidecar, standin, ["standin/samples/book_fair.json"]) as session:
        reply = session.request('{"id": 1, "method": "capabilities"}')
        svg = session.control({"command": "picture"})["svg"]

Each session has its own runtime directory, so the host it starts is the
one its sidecar attaches to, whatever else runs on the machine.
"""

import json
import os
import queue
import subprocess
import tempfile
import threading

TIMEOUT = 30.0


class SessionError(Exception):
    pass


class Child:
    """A child process whose standard output is read line by line on a
    thread, so that a reply that never comes ends in an error, not a hang."""

    def __init__(self, command, env, what):
        self.what = what
        self.proc = subprocess.Popen(command, env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.lines = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line)
        self.lines.put(None)

    def send(self, line):
        self.proc.stdin.write(line.encode("utf-8") + b"\n")
        self.proc.stdin.flush()

    def receive(self):
        try:
            line = self.lines.get(timeout=TIMEOUT)
        except queue.Empty:
            raise SessionError(f"the {self.what} did not answer within {TIMEOUT} s") from None
        if line is None:
            raise SessionError(f"the {self.what} ended: {self.proc.stderr.read().decode()}")
        return line.decode("utf-8").rstrip("\r\n")

    def finish(self):
        """Closes standard input, which ends both programs; returns the
        exit status."""
        self.proc.stdin.close()
        try:
            return self.proc.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise SessionError(f"the {self.what} did not end at end of input") from None
        finally:
            self.reader.join(TIMEOUT)
            self.proc.stdout.close()
            self.proc.stderr.close()


class Session:
    """The stand-in host with `documents` open (None: no host at all) and the
    sidecar attached to it."""

    def __init__(self, sidecar, standin, documents=()):
        self.runtime = tempfile.TemporaryDirectory(prefix="sidecar-session-")
        os.chmod(self.runtime.name, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime.name)
        self.host = None
        self.sidecar = None
        try:
            if documents is not None:
                self.host = Child([standin, *documents], env, "stand-in host")
                ready = json.loads(self.host.receive())
                if ready.get("event") != "ready":
                    raise SessionError(f"the stand-in host began with {ready}")
            # The sidecar attaches once, as it starts: the host must be ready.
            self.sidecar = Child([sidecar], env, "sidecar")
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def request(self, line):
        """Sends one request line; returns its reply line."""
        self.sidecar.send(line)
        return self.sidecar.receive()

    def control(self, command):
        """Sends one command to the host's control channel; returns the reply."""
        if self.host is None:
            raise SessionError("this session has no stand-in host")
        self.host.send(json.dumps(command))
        reply = json.loads(self.host.receive())
        if not reply["ok"]:
            raise SessionError(f"the stand-in host refused {command['command']}: "
                               f"{reply['error']}")
        return reply

    def close(self):
        try:
            for child in (self.sidecar, self.host):
                if child is not None and child.proc.poll() is None:
                    status = child.finish()
                    if status != 0:
                        raise SessionError(f"the {child.what} ended with status {status}")
        finally:
            for child in (self.sidecar, self.host):
                if child is not None and child.proc.poll() is None:
                    child.proc.kill()
                    child.proc.wait()
            self.sidecar = self.host = None
            self.runtime.cleanup()
