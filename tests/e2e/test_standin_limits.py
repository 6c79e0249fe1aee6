#!/usr/bin/env python3
"""The stand-in host at the edge of its resources, as a real process: out of
file descriptors it neither spins nor floods its standard error, and serves
again once descriptors are free; a message too large for its memory fails
that call alone and the connection stays in step."""

import json
import os
import resource
import shlex
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import standin_wire  # noqa: E402

STANDIN = shlex.split(os.environ["STANDIN"])
DOCUMENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "standin",
                        "samples", "english.json")
TIMEOUT = 60
# Address-space limits and the sanitizers' shadow memory exclude each other.
SANITIZED = "ASAN_OPTIONS" in os.environ


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Host:
    """The stand-in host with the sample poster, its standard error in a file,
    started under the given resource limits."""

    def __init__(self, runtime, limits):
        def limit():
            for kind, value in limits:
                resource.setrlimit(kind, (value, value))

        self.errors = open(os.path.join(runtime, "stderr.txt"), "w+b")
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        self.proc = subprocess.Popen(STANDIN + [DOCUMENT], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=self.errors, env=env,
                                     preexec_fn=limit)
        ready = json.loads(self.proc.stdout.readline())
        assert ready.get("event") == "ready", ready
        self.socket_path = ready["socket"]

    def connect(self):
        return standin_wire.Client(self.socket_path, timeout=TIMEOUT)

    def error_output(self):
        self.errors.seek(0)
        return self.errors.read().decode()

    def redraws(self):
        self.proc.stdin.write(b'{"command": "snapshot"}\n')
        self.proc.stdin.flush()
        return json.loads(self.proc.stdout.readline())["snapshot"]["redraws"]

    def close(self):
        self.proc.stdin.close()
        status = self.proc.wait(timeout=TIMEOUT)
        self.proc.stdout.close()
        self.errors.close()
        return status


class OutOfDescriptors(unittest.TestCase):
    def test_the_host_waits_quietly_and_serves_again_once_descriptors_are_free(self):
        with tempfile.TemporaryDirectory() as runtime:
            host = Host(runtime, [(resource.RLIMIT_NOFILE, 16)])
            clients = [host.connect() for _ in range(24)]
            time.sleep(0.3)
            before = cpu_seconds(host.proc.pid)
            time.sleep(1.0)
            spent = cpu_seconds(host.proc.pid) - before
            # Spinning on the listener would take the whole second.
            self.assertLess(spent, 0.5)
            told = [line for line in host.error_output().splitlines() if "cannot accept" in line]
            self.assertEqual(len(told), 1, host.error_output()[:1000])
            self.assertIn("Too many open files", told[0])
            # The clients accepted before the limit are served; the others
            # wait, and are served once descriptors are free.
            self.assertEqual(clients[0].get(0, "ActiveDocument"), {"object": 1})
            for client in clients[:20]:
                client.close()
            self.assertEqual(clients[-1].get(1, "Name"), "Poster.ai")
            for client in clients[20:]:
                client.close()
            self.assertEqual(host.close(), 0)


@unittest.skipIf(SANITIZED, "an address-space limit leaves the sanitizers no room")
class MessageTooLargeForMemory(unittest.TestCase):
    def test_that_call_fails_alone_and_the_connection_stays_in_step(self):
        size = 600 << 20
        with tempfile.TemporaryDirectory() as runtime:
            host = Host(runtime, [(resource.RLIMIT_AS, 512 << 20)])
            client = host.connect()
            client.connection.sendall(
                b'{"seq": 5, "call": [0, "DoJavaScript", [{"bytes": %d}]]}\n' % size)
            chunk = b"app.redraw(); " * (1 << 16)
            sent = 0
            while sent < size:
                piece = chunk[:size - sent]
                client.connection.sendall(piece)
                sent += len(piece)
            client.connection.sendall(b"\n")
            header, blocks = standin_wire.read_message(client.replies)
            self.assertEqual(header, {"seq": 5, "error": {"bytes": len(blocks[0])}})
            self.assertIn(b"too large for the memory", blocks[0])
            # The next call is answered, as the client numbers it.
            client.seq = 5
            self.assertEqual(client.call(0, "DoJavaScript", ["app.redraw(); 1"]), "1")
            self.assertEqual(host.redraws(), 1)
            client.close()
            self.assertEqual(host.close(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
