#!/usr/bin/env python3
"""One capture_document_frames end to end through the stand-in: the real
sidecar attached to the real host, the request on its standard input, the
reply read from its standard output. Measures, per capture:

- the sidecar process: CPU (user, system) and page faults, from the
  resource usage of the whole process (wait4, as getrusage reports it) when it
  has made N more captures than one that has made two, less that one's;
- the floor: a process that only receives the host's reply from a Unix socket
  and writes a reply of the client's size to a pipe, with buffers kept, the
  two kernel copies any sidecar must make; measured the same way;
- the host: its CPU time for the capture (from /proc);
- Python's codec on the same bytes, for comparison: json.loads of the host's
  reply, json.dumps of the result (CPU time).

  end_to_end.py SIDECAR STANDIN SCRIPTS_DIRECTORY [--frames 5000] [--frame-bytes 1900]
                [--captures 5] [--rounds 3] [--json FILE]

Every figure is the median of the rounds."""

import argparse
import json
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import standin_documents  # noqa: E402
import standin_wire  # noqa: E402

REQUEST = b'{"id": 1, "method": "capture_document_frames"}\n'
WARM_UP = 2

# Receives `host` bytes from the socket on its standard input and writes
# `client` bytes to standard output, `count` times, through buffers made once.
RELAY = """
import os, socket, sys
count, host, client = map(int, sys.argv[1:])
source = socket.socket(fileno=0)
inbox = bytearray(1 << 20)
outbox = memoryview(bytes(1 << 20))
for _ in range(count):
    left = host
    while left:
        left -= source.recv_into(inbox, min(left, len(inbox)))
    left = client
    while left:
        left -= os.write(1, outbox[:min(left, len(outbox))])
"""


def usage_of(pid):
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"process {pid} ended with {status}")
    return {"user": usage.ru_utime, "system": usage.ru_stime,
            "faults": usage.ru_minflt + usage.ru_majflt}


def per_capture(with_captures, without, captures):
    return {key: (with_captures[key] - without[key]) / captures for key in with_captures}


def read_line(stream):
    """One line, read as the floor's output is, in reads of up to 1 MiB: a
    reader taking small pieces would make the writer wait on the pipe more
    often, and charge it for that."""
    pieces = []
    while not pieces or not pieces[-1].endswith(b"\n"):
        piece = stream.read1(1 << 20)
        if not piece:
            break
        pieces.append(piece)
    return b"".join(pieces)


def sidecar_usage(sidecar, env, captures, host_pid):
    """Resource usage of a sidecar that made `captures` captures, the size of
    the last reply, and the host's CPU nanoseconds per capture."""
    proc = subprocess.Popen([sidecar], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    host_ns, reply_bytes = [], 0
    for _ in range(captures):
        before = cpu_nanoseconds(host_pid)
        proc.stdin.write(REQUEST)
        proc.stdin.flush()
        reply = read_line(proc.stdout)
        host_ns.append(cpu_nanoseconds(host_pid) - before)
        if b'"ok": true' not in reply[:100]:
            raise RuntimeError(f"the capture failed: {reply[:300]}")
        reply_bytes = len(reply)
        del reply
    proc.stdin.close()
    proc.stdout.close()
    return usage_of(proc.pid), reply_bytes, host_ns


def relay_usage(captures, host_bytes, client_bytes):
    ours, theirs = socket.socketpair()
    proc = subprocess.Popen([sys.executable, "-c", RELAY, str(captures), str(host_bytes),
                             str(client_bytes)], stdin=theirs, stdout=subprocess.PIPE)
    theirs.close()
    payload = bytes(host_bytes)

    def feed():
        for _ in range(captures):
            ours.sendall(payload)

    feeder = threading.Thread(target=feed)
    feeder.start()
    while proc.stdout.read1(1 << 20):
        pass
    feeder.join()
    ours.close()
    proc.stdout.close()
    return usage_of(proc.pid)


def cpu_nanoseconds(pid):
    with open(f"/proc/{pid}/schedstat") as file:
        return int(file.read().split()[0])


def python_codec_seconds(host_reply):
    start = time.process_time()
    frames = json.loads(host_reply)
    json.dumps({"id": 1, "ok": True, "result": {"revision": "x", "frames": frames}})
    return time.process_time() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sidecar")
    parser.add_argument("standin")
    parser.add_argument("scripts")
    parser.add_argument("--frames", type=int, default=5000)
    parser.add_argument("--frame-bytes", type=int, default=1900)
    parser.add_argument("--captures", type=int, default=5)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--json", help="also write the figures to this file")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as runtime:
        path = standin_documents.write_document(runtime, args.frames, args.frame_bytes)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        host = subprocess.Popen([args.standin, path], env=env, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE)
        try:
            ready = json.loads(host.stdout.readline())
            client = standin_wire.Client(ready["socket"])
            host_reply = client.call(0, "DoJavaScript",
                                     [standin_documents.capture_script(args.scripts)])
            client.close()
            host_bytes = len(host_reply.encode("utf-8", "surrogatepass"))
            rounds = []
            for _ in range(args.rounds):
                # Two captures in both, so that what the first ones cost in
                # taking memory from the system, before the allocator has
                # blocks of the sizes a capture needs, cancels out.
                idle, _, _ = sidecar_usage(args.sidecar, env, WARM_UP, host.pid)
                busy, client_bytes, host_ns = sidecar_usage(args.sidecar, env,
                                                            WARM_UP + args.captures, host.pid)
                floor = per_capture(relay_usage(args.captures, host_bytes, client_bytes),
                                    relay_usage(0, host_bytes, client_bytes), args.captures)
                rounds.append({"sidecar": per_capture(busy, idle, args.captures),
                               "floor": floor, "host_ms": statistics.median(host_ns[WARM_UP:]) / 1e6,
                               "python_codec": python_codec_seconds(host_reply)})
        finally:
            host.stdin.close()
            host.wait()
            host.stdout.close()

    def median(pick):
        return statistics.median(pick(r) for r in rounds)

    figures = {
        "frames": args.frames, "host_reply_bytes": host_bytes, "client_reply_bytes": client_bytes,
        "sidecar_user_ms": median(lambda r: r["sidecar"]["user"]) * 1e3,
        "sidecar_system_ms": median(lambda r: r["sidecar"]["system"]) * 1e3,
        "sidecar_cpu_ms": median(lambda r: r["sidecar"]["user"] + r["sidecar"]["system"]) * 1e3,
        "sidecar_faults": median(lambda r: r["sidecar"]["faults"]),
        "floor_cpu_ms": median(lambda r: r["floor"]["user"] + r["floor"]["system"]) * 1e3,
        "host_ms": median(lambda r: r["host_ms"]),
        "python_codec_ms": median(lambda r: r["python_codec"]) * 1e3,
    }
    print(f"capture of {args.frames} frames: host reply {host_bytes / 1e6:.1f} MB, "
          f"client reply {client_bytes / 1e6:.1f} MB; medians of {args.rounds} rounds of "
          f"{args.captures} captures")
    print(f"sidecar process, per capture: {figures['sidecar_cpu_ms']:.1f} ms CPU "
          f"({figures['sidecar_user_ms']:.1f} user, {figures['sidecar_system_ms']:.1f} system), "
          f"{figures['sidecar_faults']:.0f} page faults")
    print(f"floor (socket in, pipe out): {figures['floor_cpu_ms']:.1f} ms CPU")
    print(f"host: {figures['host_ms']:.0f} ms CPU")
    print(f"Python json.loads + json.dumps of the host's reply: "
          f"{figures['python_codec_ms']:.1f} ms CPU")
    if args.json:
        with open(args.json, "w") as file:
            json.dump(figures, file, indent=1)


if __name__ == "__main__":
    main()
