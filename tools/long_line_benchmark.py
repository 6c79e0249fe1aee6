#!/usr/bin/env python3
"""Benchmark: one request line of up to 1 GB through the sidecar.

For each size and each shape of request, starts the sidecar (with no host to
attach to), sends one line of that many bytes, reads the reply and checks it,
and reports the time taken (wall clock, and the sidecar's own CPU time) and
how far the sidecar's peak resident memory rose above what it held before
the line (having answered one small request), as a multiple of the line.
The promise is time linear in the size and memory at most 3 times the line;
the verdict at the end says whether the figures keep it, and the exit status
is 1 when they do not.

  tools/long_line_benchmark.py --sidecar build/default/src/illustrator-sidecar
  tools/long_line_benchmark.py --sidecar ... --sizes 64M,256M,1G
"""

import argparse
import os
import shlex
import subprocess
import sys
import tempfile
import time

CHUNK = 1 << 20
CAPABILITIES = (b'"ok": true, "result": {"supports_focus": true, "supports_quick_fix": true, '
                b'"supports_bulk_quick_fix": true, "supports_text_flags": true}}\r\n')


class Shape:
    """A request whose bulk is `size` bytes of one filler, and the reply it
    must get: `head` + filler + `tail` when the filler comes back, else `head`
    alone."""

    def __init__(self, name, before, after, reply_head, reply_tail, echoed):
        self.name = name
        self.before, self.after = before, after
        self.reply_head, self.reply_tail = reply_head, reply_tail
        self.echoed = echoed


SHAPES = [
    Shape("ignored member", b'{"id": 1, "method": "capabilities", "padding": "', b'"}\n',
          b'{"id": 1, ' + CAPABILITIES, b"", echoed=False),
    Shape("echoed id", b'{"id": "', b'", "method": "capabilities"}\n',
          b'{"id": "', b'", ' + CAPABILITIES, echoed=True),
]


def parse_size(text):
    units = {"K": 1 << 10, "M": 1 << 20, "G": 1 << 30}
    return int(text[:-1]) * units[text[-1]] if text[-1] in units else int(text)


def proc_status(pid, field):
    """A /proc/<pid>/status figure in bytes."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024
    raise KeyError(field)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(sidecar, shape, size):
    """Sends one line with `size` filler bytes; returns (line bytes, wall s,
    CPU s, resident bytes before the line, peak resident bytes). Raises when
    a reply or the exit is wrong."""
    filler = b"a" * CHUNK
    with tempfile.TemporaryDirectory() as runtime:
        proc = subprocess.Popen(sidecar, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE,
                                env=dict(os.environ, XDG_RUNTIME_DIR=runtime))
        try:
            out, into = proc.stdout.fileno(), proc.stdin.fileno()
            # The memory of a sidecar that has answered a small request: what
            # it holds whatever the line.
            os.write(into, b'{"id": 0, "method": "capabilities"}\n')
            small = b'{"id": 0, ' + CAPABILITIES
            answered = b""
            while len(answered) < len(small):
                answered += os.read(out, len(small) - len(answered))
            if answered != small:
                raise RuntimeError(f"wrong reply to a small request: {answered!r}")
            baseline = proc_status(proc.pid, "VmRSS")
            start = time.monotonic()
            os.write(into, shape.before)
            left = size
            while left:
                view = memoryview(filler)[:min(left, CHUNK)]
                while view:
                    view = view[os.write(into, view):]
                left -= min(left, CHUNK)
            os.write(into, shape.after)
            reply_size = len(shape.reply_head) + len(shape.reply_tail) + (
                size if shape.echoed else 0)
            received, letters, head, tail = 0, 0, b"", b""
            while received < reply_size:
                chunk = os.read(out, CHUNK)
                if not chunk:
                    raise RuntimeError(f"the reply ended after {received} of {reply_size} bytes")
                received += len(chunk)
                head += chunk[:len(shape.reply_head) - len(head)]
                tail = (tail + chunk)[-len(shape.reply_tail):] if shape.reply_tail else b""
                letters += chunk.count(b"a")
            wall = time.monotonic() - start
            cpu = cpu_seconds(proc.pid)
            peak = proc_status(proc.pid, "VmHWM")
            proc.stdin.close()
            rest = proc.stdout.read()
            status = proc.wait(timeout=60)
            errors = proc.stderr.read()
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            for stream in (proc.stdin, proc.stdout, proc.stderr):
                stream.close()
    fillers = letters - head.count(b"a") - tail.count(b"a")
    if (head != shape.reply_head or tail != shape.reply_tail
            or fillers != (size if shape.echoed else 0) or rest):
        raise RuntimeError(f"wrong reply: begins {head[:80]!r}, ends {tail[-80:]!r}")
    if status != 0 or errors:
        raise RuntimeError(f"the sidecar ended with status {status}, stderr {errors[:200]!r}")
    return len(shape.before) + size + len(shape.after), wall, cpu, baseline, peak


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sidecar", required=True, help="command that starts the sidecar")
    parser.add_argument("--sizes", default="64M,256M,1G",
                        help="filler sizes, comma-separated, with K, M or G (default %(default)s)")
    args = parser.parse_args()
    sidecar = shlex.split(args.sidecar)
    sizes = [parse_size(size) for size in args.sizes.split(",")]

    print(f"{'shape':<16} {'line MB':>9} {'wall s':>8} {'CPU s':>7} {'CPU ns/B':>9} "
          f"{'base MB':>8} {'peak MB':>9} {'(peak-base)/line':>17}")
    kept = True
    for shape in SHAPES:
        per_byte = []
        for size in sizes:
            line, wall, cpu, baseline, peak = measure(sidecar, shape, size)
            per_byte.append(cpu / line)
            growth = (peak - baseline) / line
            print(f"{shape.name:<16} {line / 1e6:>9.1f} {wall:>8.2f} {cpu:>7.2f} "
                  f"{cpu / line * 1e9:>9.2f} {baseline / 1e6:>8.1f} {peak / 1e6:>9.1f} "
                  f"{growth:>17.3f}", flush=True)
            if growth > 3:
                kept = False
                print(f"  memory: {growth:.3f} times the line, more than 3", flush=True)
        # Linear: the CPU time per byte of the largest line is within twice
        # that of the smallest.
        if len(sizes) > 1 and per_byte[-1] > 2 * per_byte[0]:
            kept = False
            print(f"  time: {per_byte[-1] / per_byte[0]:.2f} times the CPU time per byte of "
                  f"the smallest line: not linear", flush=True)
    print("verdict:", "time linear, memory within 3 times the line" if kept else "NOT KEPT")
    return 0 if kept else 1


if __name__ == "__main__":
    sys.exit(main())
