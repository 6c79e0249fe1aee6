#!/usr/bin/env python3
"""The stand-in host's time per byte of a capture's reply, for documents of
several sizes: the real host, sent the script the sidecar sends for
capture_document_frames over its wire, its CPU time (user and system) read
from /proc before and after. Flat time per byte is linear growth.

  standin_growth.py STANDIN SCRIPTS_DIRECTORY [--frames 500,1000,2000,8000,50000]
                    [--frame-bytes 6000] [--rounds 3] [--json FILE]

Prints a table, the median of the rounds for each size, and the spread of
the time per byte (largest over smallest)."""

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


def measure(standin, script, frames, frame_bytes, rounds):
    with tempfile.TemporaryDirectory() as runtime:
        path = standin_documents.write_document(runtime, frames, frame_bytes)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        host = subprocess.Popen([standin, path], env=env, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE)
        try:
            ready = json.loads(host.stdout.readline())
            client = standin_wire.Client(ready["socket"])
            times, reply_bytes = [], 0
            for _ in range(rounds):
                before = cpu_nanoseconds(host.pid)
                reply = client.call(0, "DoJavaScript", [script])
                times.append(cpu_nanoseconds(host.pid) - before)
                reply_bytes = len(reply.encode("utf-8", "surrogatepass"))
                del reply
            client.close()
        finally:
            host.stdin.close()
            host.wait()
            host.stdout.close()
    return {"frames": frames, "reply_bytes": reply_bytes, "host_ns": statistics.median(times)}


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
    rows = []
    print(f"{'frames':>8} {'reply MB':>9} {'host ms':>9} {'ns/byte':>8}")
    for frames in (int(n) for n in args.frames.split(",")):
        row = measure(args.standin, script, frames, args.frame_bytes, args.rounds)
        row["ns_per_byte"] = row["host_ns"] / row["reply_bytes"]
        rows.append(row)
        print(f"{frames:>8} {row['reply_bytes'] / 1e6:>9.1f} {row['host_ns'] / 1e6:>9.0f} "
              f"{row['ns_per_byte']:>8.1f}", flush=True)
    per_byte = [row["ns_per_byte"] for row in rows]
    print(f"time per byte, largest over smallest: {max(per_byte) / min(per_byte):.2f}x")
    if args.json:
        with open(args.json, "w") as file:
            json.dump(rows, file, indent=1)


if __name__ == "__main__":
    main()
