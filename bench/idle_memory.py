#!/usr/bin/env python3
"""What an idle sidecar holds after one large request: for each request, a
fresh sidecar (attached to a stand-in host where the request needs one)
answers a small request, then the large one, and its resident memory
(VmRSS) is read once it is idle again, beside its start-up figure and its
peak (VmHWM).

  idle_memory.py SIDECAR STANDIN SCRIPTS_DIRECTORY [--frame-bytes 1900]
                 [--large-frames 20000] [--frames 5000] [--blank 1G] [--id 256M]

Requests: a capture of a large and of a middling document of Vietnamese
frames, one line of blanks (no reply), and a request whose `id` is a long
text (echoed)."""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import standin_documents  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from process_figures import parse_size, proc_status  # noqa: E402

SMALL = b'{"id": 0, "method": "capabilities"}\n'
CHUNK = 1 << 20


def read_line(fd):
    pieces = []
    while not pieces or not pieces[-1].endswith(b"\n"):
        piece = os.read(fd, CHUNK)
        if not piece:
            raise RuntimeError("the sidecar's output ended")
        pieces.append(piece)
    return b"".join(pieces)


def send(fd, pieces):
    for piece in pieces:
        view = memoryview(piece)
        while view:
            view = view[os.write(fd, view):]


def measure(sidecar, env, pieces, replies):
    """(start-up, peak, idle) resident bytes of a sidecar sent `pieces` as one
    line, which it answers with `replies` lines."""
    proc = subprocess.Popen([sidecar], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    try:
        into, out = proc.stdin.fileno(), proc.stdout.fileno()
        send(into, [SMALL])
        read_line(out)
        start = proc_status(proc.pid, "VmRSS")
        send(into, pieces)
        for _ in range(replies):
            reply = read_line(out)
            if b'"ok": true' not in reply[:300] + reply[-300:]:
                raise RuntimeError(f"the request failed: {reply[:300]}")
            del reply
        # The blank line has no reply: a small request after it shows that it
        # has been dealt with.
        send(into, [SMALL])
        read_line(out)
        time.sleep(0.2)
        return start, proc_status(proc.pid, "VmHWM"), proc_status(proc.pid, "VmRSS")
    finally:
        proc.stdin.close()
        proc.wait(timeout=120)
        proc.stdout.close()


def with_host(standin, frames, frame_bytes, run):
    with tempfile.TemporaryDirectory() as runtime:
        path = standin_documents.write_document(runtime, frames, frame_bytes)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        host = subprocess.Popen([standin, path], env=env, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE)
        try:
            json.loads(host.stdout.readline())
            return run(env)
        finally:
            host.stdin.close()
            host.wait()
            host.stdout.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sidecar")
    parser.add_argument("standin")
    parser.add_argument("scripts")
    parser.add_argument("--frame-bytes", type=int, default=1900)
    parser.add_argument("--large-frames", type=int, default=20000)
    parser.add_argument("--frames", type=int, default=5000)
    parser.add_argument("--blank", default="1G")
    parser.add_argument("--id", default="256M")
    args = parser.parse_args()

    capture = b'{"id": 1, "method": "capture_document_frames"}\n'
    blank, id_size = parse_size(args.blank), parse_size(args.id)
    rows = []
    for frames in (args.large_frames, args.frames):
        rows.append((f"capture of {frames:,} frames", with_host(
            args.standin, frames, args.frame_bytes,
            lambda env: measure(args.sidecar, env, [capture], 1))))
    with tempfile.TemporaryDirectory() as runtime:
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        rows.append((f"a line of {args.blank} blanks (no reply)", measure(
            args.sidecar, env, [b" " * CHUNK] * (blank // CHUNK) + [b"\n"], 0)))
        rows.append((f"an echoed id of {args.id}", measure(
            args.sidecar, env,
            [b'{"id": "', *[b"x" * CHUNK] * (id_size // CHUNK), b'", "method": "capabilities"}\n'],
            1)))

    print("| request | start-up | peak | idle after | idle above start-up |")
    print("|---|---|---|---|---|")
    for name, (start, peak, idle) in rows:
        print(f"| {name} | {start / 2**20:.1f} MiB | {peak / 2**20:.0f} MiB | "
              f"{idle / 2**20:.1f} MiB | {(idle - start) / 2**20:.1f} MiB |")


if __name__ == "__main__":
    main()
