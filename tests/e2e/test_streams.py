#!/usr/bin/env python3
"""The sidecar's stream behaviour that a transcript cannot show: when replies
leave, raw bytes, end of input and a closed standard output."""

import os
import select
import shlex
import subprocess
import sys
import tempfile
import time
import unittest

SIDECAR = shlex.split(os.environ["SIDECAR"])
CAPABILITIES = (b'{"id": 1, "ok": true, "result": {"supports_focus": true, '
                b'"supports_quick_fix": true, "supports_bulk_quick_fix": true, '
                b'"supports_text_flags": true}}\r\n')
INVALID = b'{"ok": false, "error": {"code": "invalid_request", "message": "Invalid JSON"}}\r\n'
REQUEST = b'{"id": 1, "method": "capabilities"}'


class Sidecar:
    def __init__(self):
        self.runtime = tempfile.TemporaryDirectory()
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime.name)
        self.proc = subprocess.Popen(SIDECAR, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, env=env)

    def send(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def read_available(self, wait, enough=None):
        """What arrives on standard output within `wait` seconds, or as soon as
        `enough` bytes have come."""
        data = b""
        deadline = time.monotonic() + wait
        while enough is None or len(data) < enough:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                return data
            chunk = os.read(self.proc.stdout.fileno(), 1 << 16)
            if not chunk:
                return data
            data += chunk
        return data

    def finish(self):
        self.proc.stdin.close()
        out = self.proc.stdout.read()
        status = self.proc.wait(timeout=60)
        err = self.proc.stderr.read()
        self.proc.stdout.close()
        self.proc.stderr.close()
        self.runtime.cleanup()
        return out, status, err


class Streams(unittest.TestCase):
    def test_each_reply_leaves_as_soon_as_its_line_is_complete(self):
        sidecar = Sidecar()
        sidecar.send(REQUEST + b"\n")
        self.assertEqual(sidecar.read_available(30, len(CAPABILITIES)), CAPABILITIES)
        sidecar.send(REQUEST + b"\r\n")
        self.assertEqual(sidecar.read_available(30, len(CAPABILITIES)), CAPABILITIES)
        self.assertEqual(sidecar.finish(), (b"", 0, b""))

    def test_a_lone_cr_ends_its_line_only_once_the_next_byte_arrives(self):
        sidecar = Sidecar()
        sidecar.send(REQUEST + b"\r")
        self.assertEqual(sidecar.read_available(0.5), b"")
        sidecar.send(b"\n")  # it was CR LF after all: still one reply
        self.assertEqual(sidecar.read_available(30, len(CAPABILITIES)), CAPABILITIES)
        sidecar.send(REQUEST + b"\r")
        self.assertEqual(sidecar.read_available(0.5), b"")
        sidecar.send(b"x")
        self.assertEqual(sidecar.read_available(30, len(CAPABILITIES)), CAPABILITIES)
        self.assertEqual(sidecar.finish(), (INVALID, 0, b""))

    def test_end_of_input_answers_a_last_line_without_line_end(self):
        sidecar = Sidecar()
        sidecar.send(REQUEST + b"\r")
        self.assertEqual(sidecar.finish(), (CAPABILITIES, 0, b""))
        sidecar = Sidecar()
        sidecar.send(b"\n\xef\xbb\xbf\n\f\n" + REQUEST)
        self.assertEqual(sidecar.finish(), (INVALID + CAPABILITIES, 0, b""))

    def test_a_byte_order_mark_is_skipped_only_where_the_input_starts(self):
        # What a .NET client with Encoding.UTF8 on the child's input writes:
        # the mark, then its first request, whose id must come back.
        with_id = REQUEST.replace(b"1", b"7", 1)
        sidecar = Sidecar()
        sidecar.send(b"\xef\xbb\xbf" + with_id + b"\n\xef\xbb\xbf" + REQUEST + b"\n")
        self.assertEqual(sidecar.finish(),
                         (CAPABILITIES.replace(b"1", b"7", 1) + INVALID, 0, b""))
        # The mark a byte at a time, each its own read.
        sidecar = Sidecar()
        for byte in (b"\xef", b"\xbb", b"\xbf"):
            sidecar.send(byte)
            self.assertEqual(sidecar.read_available(0.2), b"")
        sidecar.send(REQUEST + b"\n")
        self.assertEqual(sidecar.read_available(30, len(CAPABILITIES)), CAPABILITIES)
        self.assertEqual(sidecar.finish(), (b"", 0, b""))
        # Two marks, or the start of one: the line keeps what is not one mark.
        for start in (b"\xef\xbb\xbf\xef\xbb\xbf", b"\xef\xbb"):
            sidecar = Sidecar()
            sidecar.send(start + REQUEST + b"\n")
            self.assertEqual(sidecar.finish(), (INVALID, 0, b""), start)

    def test_bad_bytes_get_invalid_json_and_the_next_line_is_answered(self):
        sidecar = Sidecar()
        sidecar.send(b'{"id": "\xff"}\n{"id": 1,\x00 "method": "capabilities"}\n' + REQUEST + b"\n")
        self.assertEqual(sidecar.finish(), (INVALID + INVALID + CAPABILITIES, 0, b""))

    def test_a_long_line_and_deep_nesting(self):
        sidecar = Sidecar()
        long_id = b'"' + b"a" * (8 << 20) + b'"'
        out, err = sidecar.proc.communicate(
            b'{"method": "capabilities", "id": ' + long_id + b"}\n" + b"[" * 1000000 + b"\n",
            timeout=120)
        self.assertEqual(out, CAPABILITIES.replace(b"1", long_id, 1) + INVALID)
        self.assertEqual((sidecar.proc.returncode, err), (0, b""))
        sidecar.runtime.cleanup()

    def test_a_closed_standard_output_ends_the_sidecar_quietly(self):
        sidecar = Sidecar()
        sidecar.proc.stdout.close()
        sidecar.send(REQUEST + b"\n")
        self.assertEqual(sidecar.proc.wait(timeout=30), 0)
        self.assertEqual(sidecar.proc.stderr.read(), b"")
        sidecar.proc.stdin.close()
        sidecar.proc.stderr.close()
        sidecar.runtime.cleanup()


if __name__ == "__main__":
    unittest.main(verbosity=2)
