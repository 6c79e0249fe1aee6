#!/usr/bin/env python3
"""Benchmark: one request line of up to 1 GB through the sidecar.

For each size and each shape of line, starts the sidecar (with no host to
attach to, or with a host that answers at once), sends one line of about
that many bytes, reads the reply and checks it byte for byte, and reports the
time taken (wall clock, and the sidecar's own CPU time) and how far the
sidecar's peak resident memory rose above what it held before the line
(having answered one small request), as a multiple of the line.

Shapes of line: a value (a long string, Vietnamese text, numbers, nested
arrays, many small objects, an object of many members, and three shapes
that repeat a member's name, whose reply keeps only the last value) in a
member no operation reads, as the `id` the reply echoes, or as a member an
operation reads (`objectId`, with no host); a long text, numbers or nested
arrays as an unknown `method`, which the reply quotes, and the containers
with a repeated name there too; `replace_ranges` with many small edits, with
no host and with a host that answers at once; a line of non-breaking spaces
that is not JSON; and a small `capture_selected_text` whose host answers
with a selection of that size, its paragraphs ended by CR (which the host
escapes).

The promise: time linear in the size; memory at most 3 times the line (for
the selection, the host's reply), whatever its shape; and once the request
is answered, the idle sidecar holds at most 57 MiB more than it did at
start-up. The verdict at the end says whether the figures keep it, and the
exit status is 1 when they do not.

  tools/long_line_benchmark.py --sidecar build/default/src/illustrator-sidecar
  tools/long_line_benchmark.py --sidecar ... --sizes 64M,256M,1G --shapes numbers
"""

import argparse
import hashlib
import os
import shlex
import socket
import subprocess
import sys
import tempfile
import threading
import time

import standin_wire
from process_figures import parse_size, proc_status

CHUNK = 1 << 20
# What an idle sidecar may hold beyond its start-up footprint.
IDLE_MIB = 57
# Below this a process's CPU time is a few clock ticks, too coarse to compare.
MEASURABLE_CPU_S = 0.1
CAPABILITIES = (b'"ok": true, "result": {"supports_focus": true, "supports_quick_fix": true, '
                b'"supports_bulk_quick_fix": true, "supports_text_flags": true}}\r\n')


def repeated(piece, count):
    """`piece` `count` times, in chunks of about a megabyte."""
    per_chunk = max(1, CHUNK // len(piece))
    block = piece * per_chunk
    while count >= per_chunk:
        yield block
        count -= per_chunk
    if count:
        yield piece * count


def joined(first, piece, last, count):
    """first, `piece` count - 1 times, then last: a list of count items."""
    yield first
    yield from repeated(piece, count - 1)
    yield last


def members(count, separator, colon, first=0):
    """The members "k<first>": 0 ... of an object, `count` of them."""
    batch = 1 << 16
    for start in range(first, first + count, batch):
        names = range(start, min(first + count, start + batch))
        text = separator.join(b'"k%d"%s0' % (i, colon) for i in names)
        yield (separator if start > first else b"") + text


class Shape:
    """A value of about `size` bytes in one shape: `line(size)` gives its
    bytes as the client sends them, `reply(size)` as the reply writes it."""

    def __init__(self, name, line, reply):
        self.name, self.line, self.reply = name, line, reply


VIETNAMESE = "Tiếng Việt có dấu ".encode()
VIETNAMESE_WRITTEN = "Tiếng Việt có dấu ".encode("ascii", "backslashreplace").replace(
    b"\\x", b"\\u00")

SHAPES = [
    Shape("long string",
          lambda n: [b'"', *repeated(b"a", n), b'"'],
          lambda n: [b'"', *repeated(b"a", n), b'"']),
    Shape("Vietnamese text",
          lambda n: [b'"', *repeated(VIETNAMESE, n // len(VIETNAMESE)), b'"'],
          lambda n: [b'"', *repeated(VIETNAMESE_WRITTEN, n // len(VIETNAMESE)), b'"']),
    Shape("numbers",
          lambda n: joined(b"[0", b",0", b"]", n // 2),
          lambda n: joined(b"[0", b", 0", b"]", n // 2)),
    Shape("nested arrays",
          lambda n: [*repeated(b"[", n // 2), *repeated(b"]", n // 2)],
          lambda n: [*repeated(b"[", n // 2), *repeated(b"]", n // 2)]),
    Shape("small objects",
          lambda n: joined(b'[{"a":0}', b',{"a":0}', b"]", n // 8),
          lambda n: joined(b'[{"a": 0}', b', {"a": 0}', b"]", n // 8)),
    Shape("many members",
          lambda n: [b"{", *members(n // 12, b",", b":"), b"}"],
          lambda n: [b"{", *members(n // 12, b", ", b": "), b"}"]),
    # A repeated name: the reply keeps the last value, where the name first
    # stood.
    Shape("repeated in numbers",
          lambda n: joined(b'[{"a":0,"a":1}', b",0", b"]", n // 2),
          lambda n: joined(b'[{"a": 1}', b", 0", b"]", n // 2)),
    Shape("repeated in objects",
          lambda n: joined(b'[{"a":0,"a":1}', b',{"a":0,"a":1}', b"]", n // 14),
          lambda n: joined(b'[{"a": 1}', b', {"a": 1}', b"]", n // 14)),
    Shape("repeated in members",
          lambda n: [b"{", *members(n // 12, b",", b":"), b',"k0":1}'],
          lambda n: [b'{"k0": 1, ', *members(n // 12 - 1, b", ", b": ", first=1), b"}"]),
]
REPEATED = ["repeated in numbers", "repeated in objects",
            "repeated in members"]


class Place:
    """Where the value stands in the request, and the reply that comes back:
    `reply_head`, the value as the reply writes it when `echoed` ("value"),
    or the text inside its quotes ("text"), or written inside a string
    ("quoted value"), then `reply_tail` (bytes, or a
    function of the size). `shapes` names the shapes that may stand there
    (None: all), `host` whether a host that answers at once is attached, and
    `from_host` whether the value is the host's answer to the request (the
    line is then `before` and `after` alone)."""

    def __init__(self, name, before, after, reply_head, reply_tail, echoed, shapes=None,
                 host=False, from_host=False):
        self.name, self.before, self.after = name, before, after
        self.reply_head, self.reply_tail, self.echoed = reply_head, reply_tail, echoed
        self.shapes, self.host, self.from_host = shapes, host or from_host, from_host


def small_edits(n):
    edit = b'{"objectId": "1", "start": 0, "end": 1, "expected": "a", "replacement": "b"}'
    return joined(b"[" + edit, b", " + edit, b"]", max(1, n // (len(edit) + 2)))


NBSP = "\u00a0".encode()
REPLACED = b'{"id": 1, "ok": true, "result": {"replaced": true, "revision": "a.ai|/a.ai"}}\r\n'
INVALID = b'{"ok": false, "error": {"code": "invalid_request", "message": "Invalid JSON"}}\r\n'
NO_HOST = (b'{"id": 1, "ok": false, "error": {"code": "no_illustrator", '
           b'"message": "Illustrator is not running", "details": null}}\r\n')
REQUESTS = [
    Shape("small edits", small_edits, lambda n: []),
    Shape("non-breaking spaces", lambda n: [*repeated(NBSP, n // len(NBSP)), b"x"], lambda n: []),
]

# A selection of paragraphs ended by CR, as the host's script encodes it,
# and the text as the reply writes it (normalised, each CR an LF).
PARAGRAPH = b"Tieng Viet co dau "
SELECTED = Shape("selection with CRs",
                 lambda n: [b'{"text":"', *repeated(PARAGRAPH + b"\\r", n // 20),
                            b'","persistent":true,"objectId":"1","start":0}'],
                 lambda n: [*repeated(PARAGRAPH + b"\\n", n // 20)])


PLACES = [
    Place("ignored member", b'{"id": 1, "method": "capabilities", "padding": ', b'}\n',
          b'{"id": 1, ' + CAPABILITIES, b"", echoed=None),
    Place("echoed id", b'{"id": ', b', "method": "capabilities"}\n',
          b'{"id": ', b', ' + CAPABILITIES, echoed="value"),
    Place("unknown method", b'{"id": 1, "method": ', b'}\n',
          b'{"id": 1, "ok": false, "error": {"code": "method_not_found", '
          b'"message": "Unknown method: ', b'"}}\r\n', echoed="text",
          shapes=["long string", "Vietnamese text"]),
    Place("container method", b'{"id": 1, "method": ', b'}\n',
          b'{"id": 1, "ok": false, "error": {"code": "method_not_found", '
          b'"message": "Unknown method: ', b'"}}\r\n', echoed="quoted value",
          shapes=["numbers", "nested arrays", *REPEATED]),
    Place("read member", b'{"id": 1, "method": "select_range", "objectId": ', b'}\n',
          NO_HOST, b"", echoed=None,
          shapes=["numbers", "nested arrays", "small objects", "many members", *REPEATED]),
    Place("edits no host", b'{"id": 1, "method": "replace_ranges", "items": ', b'}\n',
          NO_HOST, b"", echoed=None, shapes=["small edits"]),
    Place("edits to a host", b'{"id": 1, "method": "replace_ranges", "items": ', b'}\n',
          REPLACED, b"", echoed=None, shapes=["small edits"], host=True),
    Place("whole line", b"", b"\n", INVALID, b"", echoed=None, shapes=["non-breaking spaces"]),
    Place("host's selection", b'{"id": 1, "method": "capture_selected_text"}\n', b"",
          b'{"id": 1, "ok": true, "result": {"document_id": "a.ai", "revision": "a.ai|/a.ai", '
          b'"text": "',
          lambda n: b'", "persistent": true, "object_id": "1", "start": 0, "end": %d}}\r\n'
          % (n // 20 * (len(PARAGRAPH) + 1)),
          echoed="value", shapes=["selection with CRs"], from_host=True),
]


class InstantHost:
    """Plays a host with one document on the stand-in socket in `runtime`:
    answers every call at once, DoJavaScript with `script_reply` (pieces of
    bytes; the text "true" encoded when None)."""

    ANSWERS = {"ActiveDocument": {"object": 1}, "Name": "a.ai", "FullName": "/a.ai"}

    def __init__(self, runtime, script_reply=None):
        self.script_reply = script_reply or [b'"true"']
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(os.path.join(runtime, "Illustrator.Application.sock"))
        self.listener.listen(1)
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        connection, _ = self.listener.accept()
        with connection, connection.makefile("rb") as requests:
            while request := standin_wire.read_message(requests):
                header, _ = request
                kind = "get" if "get" in header else "call"
                member = header[kind][1]
                if member != "DoJavaScript":
                    connection.sendall(standin_wire.message(
                        {"seq": header["seq"], "value": self.ANSWERS[member]}))
                    continue
                size = sum(len(piece) for piece in self.script_reply)
                connection.sendall(standin_wire.message(
                    {"seq": header["seq"], "value": {"bytes": size}}))
                for piece in self.script_reply:
                    connection.sendall(piece)
                connection.sendall(b"\n")

    def close(self):
        self.thread.join(timeout=60)
        self.listener.close()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def expected_reply(shape, place, size):
    """The length and digest of the reply the line must get."""
    digest, length = hashlib.sha256(), 0
    echo = []
    if place.echoed:
        echo = list(shape.reply(size))
    if place.echoed == "text":
        echo[0], echo[-1] = echo[0][1:], echo[-1][:-1]
    if place.echoed == "quoted value":
        echo = [chunk.replace(b"\\", b"\\\\").replace(b'"', b'\\"') for chunk in echo]
    tail = place.reply_tail(size) if callable(place.reply_tail) else place.reply_tail
    chunks = [place.reply_head, *echo, tail]
    for chunk in chunks:
        digest.update(chunk)
        length += len(chunk)
    return length, digest.hexdigest()


def read_small_reply(out, into):
    """Sends a small request and reads its reply."""
    os.write(into, b'{"id": 0, "method": "capabilities"}\n')
    small = b'{"id": 0, ' + CAPABILITIES
    answered = b""
    while len(answered) < len(small):
        answered += os.read(out, len(small) - len(answered))
    if answered != small:
        raise RuntimeError(f"wrong reply to a small request: {answered!r}")


def measure(sidecar, shape, place, size):
    """Sends one line with a value of about `size` bytes (or has the host
    answer with it); returns (value bytes, wall s, CPU s, resident bytes
    before the line, peak resident bytes, resident bytes once idle again).
    Raises when a reply or the exit is wrong."""
    reply_length, reply_digest = expected_reply(shape, place, size)
    value = list(shape.line(size))
    with tempfile.TemporaryDirectory() as runtime:
        host = None
        if place.host:
            host = InstantHost(runtime, value if place.from_host else None)
        proc = subprocess.Popen(sidecar, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE,
                                env=dict(os.environ, XDG_RUNTIME_DIR=runtime))
        try:
            out, into = proc.stdout.fileno(), proc.stdin.fileno()
            # The memory of a sidecar that has answered a small request: what
            # it holds whatever the line.
            read_small_reply(out, into)
            baseline = proc_status(proc.pid, "VmRSS")
            start = time.monotonic()
            sent = [place.before, place.after] if place.from_host else [
                place.before, *value, place.after]
            for chunk in sent:
                view = memoryview(chunk)
                while view:
                    view = view[os.write(into, view):]
            measured = sum(len(chunk) for chunk in (value if place.from_host else sent))
            received, digest, head = 0, hashlib.sha256(), b""
            while received < reply_length:
                chunk = os.read(out, CHUNK)
                if not chunk:
                    raise RuntimeError(f"the reply ended after {received} of {reply_length} bytes")
                received += len(chunk)
                digest.update(chunk)
                head += chunk[:200 - len(head)]
            wall = time.monotonic() - start
            cpu = cpu_seconds(proc.pid)
            peak = proc_status(proc.pid, "VmHWM")
            # Idle again: what it keeps once the request is answered.
            read_small_reply(out, into)
            time.sleep(0.2)
            idle = proc_status(proc.pid, "VmRSS")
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
            if host:
                host.close()
    if digest.hexdigest() != reply_digest or rest:
        raise RuntimeError(f"wrong reply to {shape.name} as {place.name}: begins {head[:120]!r}")
    if status != 0 or errors:
        raise RuntimeError(f"the sidecar ended with status {status}, stderr {errors[:200]!r}")
    return measured, wall, cpu, baseline, peak, idle


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sidecar", required=True, help="command that starts the sidecar")
    parser.add_argument("--sizes", default="64M,256M,1G",
                        help="value sizes, comma-separated, with K, M or G (default %(default)s)")
    parser.add_argument("--shapes", default=",".join(s.name for s in SHAPES + REQUESTS + [SELECTED]),
                        help="shapes to run, comma-separated (default: all)")
    parser.add_argument("--places", default=",".join(p.name for p in PLACES),
                        help="places to run, comma-separated (default: all)")
    args = parser.parse_args()
    sidecar = shlex.split(args.sidecar)
    sizes = [parse_size(size) for size in args.sizes.split(",")]
    shapes = [s for s in SHAPES + REQUESTS + [SELECTED] if s.name in args.shapes.split(",")]
    places = [p for p in PLACES if p.name in args.places.split(",")]

    print(f"{'place':<16} {'shape':<20} {'line MB':>9} {'wall s':>8} {'CPU s':>7} "
          f"{'CPU ns/B':>9} {'base MB':>8} {'peak MB':>9} {'(peak-base)/line':>17} "
          f"{'idle-base MiB':>14}")
    kept = True
    for place in places:
        for shape in shapes:
            if (place.shapes or [s.name for s in SHAPES]).count(shape.name) == 0:
                continue
            per_byte = []
            for size in sizes:
                line, wall, cpu, baseline, peak, idle = measure(sidecar, shape, place, size)
                per_byte.append((cpu, cpu / line))
                growth = (peak - baseline) / line
                kept_idle = (idle - baseline) / 2**20
                print(f"{place.name:<16} {shape.name:<20} {line / 1e6:>9.1f} {wall:>8.2f} "
                      f"{cpu:>7.2f} {cpu / line * 1e9:>9.2f} {baseline / 1e6:>8.1f} "
                      f"{peak / 1e6:>9.1f} {growth:>17.3f} {kept_idle:>14.1f}", flush=True)
                if growth > 3:
                    kept = False
                    print(f"  memory: {growth:.3f} times the line, more than 3", flush=True)
                if kept_idle > IDLE_MIB:
                    kept = False
                    print(f"  idle: {kept_idle:.1f} MiB kept, more than {IDLE_MIB}", flush=True)
            # Linear: the CPU time per byte of the largest line is within twice
            # that of the smallest whose time the clock's ticks can measure.
            timed = [(cpu, byte) for cpu, byte in per_byte if cpu >= MEASURABLE_CPU_S]
            if len(timed) > 1 and timed[-1][1] > 2 * timed[0][1]:
                kept = False
                print(f"  time: {timed[-1][1] / timed[0][1]:.2f} times the CPU time per byte of "
                      f"the smallest line: not linear", flush=True)
    print("verdict:", "time linear, memory within 3 times the line, idle memory within "
          f"{IDLE_MIB} MiB" if kept else "NOT KEPT")
    return 0 if kept else 1


if __name__ == "__main__":
    sys.exit(main())
