"""A stand-in host and a sidecar attached to it, for tests that drive both
through whole requests and read the host's state back."""

import json
import os
import shlex
import subprocess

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
    def __init__(self, env):
        self.proc = subprocess.Popen(SIDECAR, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     env=env)
        self.next_id = 0

    def request(self, method, **members):
        self.next_id += 1
        request = dict(id=self.next_id, method=method, **members)
        self.proc.stdin.write(json.dumps(request).encode() + b"\n")
        self.proc.stdin.flush()
        return json.loads(self.proc.stdout.readline())

    def close(self):
        self.proc.stdin.close()
        status = self.proc.wait(timeout=60)
        self.proc.stdout.close()
        return status
