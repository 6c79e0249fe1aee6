#!/usr/bin/env python3
"""The stand-in host's time per byte of a capture's reply, for documents of
several sizes: the real host, sent the script the sidecar sends for
capture_document_frames over its wire, its CPU time (user and system) read
from /proc before and after. Flat time per byte is linear growth.

  standin_growth.py STANDIN SCRIPTS_DIRECTORY [--frames 500,1000,2000,8000,50000]
                    [--frame-bytes 6000] [--rounds 3] [--json FILE]

The hosts of all sizes run side by side and each round captures every size
once. Prints a table, the median of the rounds for each size, and the spread
of the time per byte (largest over smallest)."""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import standin_documents  # noqa: E402
import standin_wire  # noqa: E402


def cpu_nanoseconds(pid):
    """CPU time of a process so far, user and system, from the scheduler."""
    with open(f"/proc/{pid}/schedstat") as file:
        return int(file.read().split()[0])


class Host:
    """A stand-in host with one benchmark document open, in a runtime
    directory of its own, and a client connected to it."""

    def __init__(self, standin, frames, frame_bytes):
        self.frames = frames
        self.runtime = tempfile.TemporaryDirectory()
        path = standin_documents.write_document(self.runtime.name, frames, frame_bytes)
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime.name)
        self.proc = subprocess.Popen([standin, path], env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE)
        self.client = standin_wire.Client(json.loads(self.proc.stdout.readline())["socket"])
        self.times, self.reply_bytes = [], 0

    def capture(self, script):
        before = cpu_nanoseconds(self.proc.pid)
        reply = self.client.call(0, "DoJavaScript", [script])
        self.times.append(cpu_nanoseconds(self.proc.pid) - before)
        self.reply_bytes = len(reply.encode("utf-8", "surrogatepass"))

    def close(self):
        self.client.close()
        self.proc.stdin.close()
        self.proc.wait()
        self.proc.stdout.close()
        self.runtime.cleanup()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("standin")
    parser.add_argument("scripts")
    parser.add_argument("--frames", default="500,1000,2000,8000,50000")
    parser.add_argument("--frame-bytes", type=int, default=6000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--json", help="also write the rows to this file")
    args = parser.parse_args()
    script = standin_documents.capture_script(args.scripts)
    hosts = [Host(args.standin, int(n), args.frame_bytes) for n in args.frames.split(",")]
    try:
        # Round by round over every size, so that a busy moment of the
        # machine falls on all of them.
        for _ in range(args.rounds):
            for host in hosts:
                host.capture(script)
    finally:
        for host in hosts:
            host.close()
    rows = []
    print(f"{'frames':>8} {'reply MB':>9} {'host ms':>9} {'ns/byte':>8}")
    for host in hosts:
        row = {"frames": host.frames, "reply_bytes": host.reply_bytes,
               "host_ns": statistics.median(host.times)}
        row["ns_per_byte"] = row["host_ns"] / row["reply_bytes"]
        rows.append(row)
        print(f"{row['frames']:>8} {row['reply_bytes'] / 1e6:>9.1f} {row['host_ns'] / 1e6:>9.0f} "
              f"{row['ns_per_byte']:>8.1f}")
    per_byte = [row["ns_per_byte"] for row in rows]
    print(f"time per byte, largest over smallest: {max(per_byte) / min(per_byte):.2f}x")
    if args.json:
        with open(args.json, "w") as file:
            json.dump(rows, file, indent=1)


if __name__ == "__main__":
    main()
