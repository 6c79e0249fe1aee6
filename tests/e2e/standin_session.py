"""A stand-in host and a sidecar attached to it, for tests that drive both
through whole requests and read the host's state back. Every reply must meet
docs/protocol.schema.json."""

import json
import os
import shlex
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from reply_schema import ReplySchema  # noqa: E402

SIDECAR = shlex.split(os.environ["SIDECAR"])
STANDIN = shlex.split(os.environ["STANDIN"])


class Host:
    """A stand-in host with no documents; documents are opened through its
    control channel."""

    def __init__(self, env):
        self.proc = subprocess.Popen(STANDIN, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     env=env)
        ready = json.loads(self.proc.stdout.readline())
        assert ready["event"] == "ready", ready

    def control(self, command):
        self.proc.stdin.write(json.dumps(command).encode() + b"\n")
        self.proc.stdin.flush()
        reply = json.loads(self.proc.stdout.readline())
        assert reply["ok"], reply
        return reply

    def open(self, document):
        self.control({"command": "open", "document": document})

    def snapshot(self):
        return self.control({"command": "snapshot"})["snapshot"]

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=60)
        self.proc.stdout.close()


class Sidecar:
    schema = None

    def __init__(self, env):
        self.proc = subprocess.Popen(SIDECAR, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     env=env)
        self.next_id = 0
        if Sidecar.schema is None:
            Sidecar.schema = ReplySchema()

    def request(self, method, **members):
        self.next_id += 1
        line = json.dumps(dict(id=self.next_id, method=method, **members))
        self.proc.stdin.write(line.encode() + b"\n")
        self.proc.stdin.flush()
        reply = self.proc.stdout.readline()
        problem = self.schema.problem(line, reply)
        assert problem is None, problem
        return json.loads(reply)

    def close(self):
        self.proc.stdin.close()
        status = self.proc.wait(timeout=60)
        self.proc.stdout.close()
        return status
