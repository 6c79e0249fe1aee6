#!/usr/bin/env python3
"""Faults from either side, with the real executables: a host that dies in
the middle of a script or breaks the wire, and request lines that hold bytes
that are not UTF-8 or a NUL. Each faulty line gets exactly one reply and the
next line is answered; the sidecar ends with status 0 and writes nothing on
stderr."""

import json
import os
import resource
import shlex
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import standin_wire  # noqa: E402

SIDECAR = shlex.split(os.environ["SIDECAR"])
STANDIN = shlex.split(os.environ["STANDIN"])
DOCUMENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "standin",
                        "samples", "english.json")
TIMEOUT = 60

CAPABILITIES_REQUEST = b'{"id": "next", "method": "capabilities"}'
CAPABILITIES = (b'{"id": "next", "ok": true, "result": {"supports_focus": true, '
                b'"supports_quick_fix": true, "supports_bulk_quick_fix": true, '
                b'"supports_text_flags": true}}\r\n')
INVALID = b'{"ok": false, "error": {"code": "invalid_request", "message": "Invalid JSON"}}\r\n'


def reply(value):
    return json.dumps(value, ensure_ascii=True).encode() + b"\r\n"


def run_sidecar(runtime, data, address_space=None):
    """Sends `data` and closes standard input: (output, status, stderr). With
    `address_space`, the sidecar runs limited to that many bytes of it."""
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)

    def limit():
        if address_space is not None:
            resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))

    proc = subprocess.run(SIDECAR, input=data, capture_output=True, env=env, timeout=TIMEOUT,
                          preexec_fn=limit)
    return proc.stdout, proc.returncode, proc.stderr


class Host:
    """A stand-in host with the sample poster, ready for clients in `runtime`."""

    def __init__(self, runtime):
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        self.proc = subprocess.Popen(STANDIN + [DOCUMENT], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        ready = json.loads(self.proc.stdout.readline())
        assert ready.get("event") == "ready", ready

    def control(self, command):
        self.proc.stdin.write(json.dumps(command).encode() + b"\n")
        self.proc.stdin.flush()
        return json.loads(self.proc.stdout.readline())

    def wait(self):
        status = self.proc.wait(timeout=TIMEOUT)
        for stream in (self.proc.stdin, self.proc.stdout, self.proc.stderr):
            stream.close()
        return status


class HostDiesInTheMiddleOfAScript(unittest.TestCase):
    SCRIPTED = [
        {"id": 1, "method": "capture_document_frames"},
        {"id": 2, "method": "capture_selected_text"},
        {"id": 3, "method": "select_range", "objectId": "1", "start": 0, "end": 6},
        {"id": 4, "method": "replace_ranges",
         "items": [{"objectId": "1", "start": 0, "end": 6, "replacement": "Winter"}]},
    ]

    def test_that_request_is_an_internal_error_and_the_next_lines_are_answered(self):
        for request in self.SCRIPTED:
            with self.subTest(request["method"]), tempfile.TemporaryDirectory() as runtime:
                host = Host(runtime)
                self.assertEqual(host.control({"command": "exit_in_next_script"}), {"ok": True})
                out, status, err = run_sidecar(runtime, b"\n".join([
                    json.dumps(request).encode(),
                    CAPABILITIES_REQUEST,
                    b'{"id": 5, "method": "document_identity"}',
                ]) + b"\n")
                self.assertEqual(out, reply({
                    "id": request["id"], "ok": False,
                    "error": {"code": "internal_error",
                              "message": "The automation host is no longer available"}})
                    + CAPABILITIES + reply({
                        "id": 5, "ok": False,
                        "error": {"code": "no_active_document", "message": "No active document",
                                  "details": None}}))
                self.assertEqual((status, err), (0, b""))
                self.assertEqual(host.wait(), 1)


def message(seq, kind, value):
    """A reply of the stand-in wire, its texts as JSON strings."""
    return standin_wire.message({"seq": seq, kind: value})


class FakeHost:
    """Plays the host on the stand-in socket in `runtime`: answers the
    document's properties as a host would, and DoJavaScript with
    `script_reply(seq)`, raw bytes; closes the connection after them when
    `then_close`."""

    def __init__(self, runtime, script_reply, then_close=False):
        self.script_reply, self.then_close = script_reply, then_close
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(os.path.join(runtime, "Illustrator.Application.sock"))
        self.listener.listen(1)
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        answers = {("get", "ActiveDocument"): {"object": 1}, ("get", "Name"): "a.ai",
                   ("get", "FullName"): "/a.ai"}
        connection, _ = self.listener.accept()
        with connection, connection.makefile("rb") as requests:
            while request := standin_wire.read_message(requests):
                header, _ = request
                kind = "get" if "get" in header else "call"
                member = header[kind][1]
                if member != "DoJavaScript":
                    connection.sendall(message(header["seq"], "value", answers[(kind, member)]))
                    continue
                connection.sendall(self.script_reply(header["seq"]))
                if self.then_close:
                    return

    def close(self):
        self.thread.join(timeout=TIMEOUT)
        self.listener.close()


def capture_then_two_identities(test, runtime, script_reply):
    """A capture and two document_identity requests against a FakeHost that
    answers DoJavaScript with `script_reply(seq)`: the three reply lines."""
    host = FakeHost(runtime, script_reply)
    out, status, err = run_sidecar(runtime, b"\n".join([
        b'{"id": 1, "method": "capture_document_frames"}',
        b'{"id": 2, "method": "document_identity"}',
        b'{"id": 3, "method": "document_identity"}',
    ]) + b"\n")
    host.close()
    test.assertEqual((status, err), (0, b""))
    capture, second, third, end = out.split(b"\r\n")
    test.assertEqual(end, b"")
    return capture, second + b"\r\n", third + b"\r\n"


class HostThatBreaksTheWire(unittest.TestCase):
    FAULTS = [
        # (label, DoJavaScript's reply for its number, then close)
        ("not JSON", lambda seq: b"garbage\n", False),
        ("bytes that are not UTF-8", lambda seq: b'{"seq": %d, "value": "\xff"}\n' % seq, False),
        ("a block that is not WTF-8",
         lambda seq: b'{"seq": %d, "value": {"bytes": 2}}\n\xed\xa0\xbd\n' % seq, False),
        ("a number for the script's text", lambda seq: message(seq, "value", 5), False),
        ("an object for the script's text", lambda seq: message(seq, "value", {"object": 9}),
         False),
        ("a script text that is not JSON", lambda seq: message(seq, "value", '[{"objectId": '),
         False),
        ("a script text nested a million deep",
         lambda seq: message(seq, "value", "[" * 1000000), False),
        ("a failure with a long text", lambda seq: message(seq, "error", "\u00e9" * 100000),
         False),
        ("no number", lambda seq: b'{"value": "[]"}\n', False),
        ("the number of a call not made", lambda seq: message(seq + 1, "value", "[]"), False),
        ("a block without its line end",
         lambda seq: b'{"seq": %d, "value": {"bytes": 2}}\n[]]\n' % seq, False),
        ("half a reply, then gone", lambda seq: b'{"seq": %d, "value": "[' % seq, True),
        ("half a block, then gone",
         lambda seq: b'{"seq": %d, "value": {"bytes": 9}}\n[' % seq, True),
        ("no reply, gone", lambda seq: b"", True),
    ]

    def test_the_request_fails_alone_and_the_next_line_is_answered(self):
        for label, reply, then_close in self.FAULTS:
            with self.subTest(label), tempfile.TemporaryDirectory() as runtime:
                host = FakeHost(runtime, reply, then_close)
                out, status, err = run_sidecar(runtime, b'{"id": 1, "method": '
                                               b'"capture_document_frames"}\n'
                                               + CAPABILITIES_REQUEST + b"\n")
                host.close()
                self.assertEqual((status, err), (0, b""))
                first, rest = out.split(b"\r\n", 1)
                self.assertTrue(first.isascii())
                failure = json.loads(first)
                self.assertEqual((failure["id"], failure["ok"], failure["error"]["code"]),
                                 (1, False, "internal_error"), failure)
                self.assertEqual(rest, CAPABILITIES)


class HostAnnouncesABlockThatNeverComes(unittest.TestCase):
    """The host answers DoJavaScript with a header whose block can never
    come, or comes in part and then stops, and keeps the connection open:
    the call fails, the attachment is lost as when the host dies, and every
    later line is answered."""

    STALLED_S = 10  # how long the sidecar waits for a message that stopped
    BLOCKS = [
        ("larger than any sender can hold", 18446744073709551615, 0),
        ("a gigabyte that stops after its first bytes", 10 ** 9, STALLED_S),
        # Too large to hold, so read past, until it stops.
        ("a terabyte that stops after its first bytes", 10 ** 12, STALLED_S),
    ]

    def test_the_call_fails_and_the_host_counts_as_gone(self):
        for label, size, waited in self.BLOCKS:
            if size == 10 ** 12 and "ASAN_OPTIONS" in os.environ:
                continue  # the sanitizers end a process whose allocation fails
            with self.subTest(label), tempfile.TemporaryDirectory() as runtime:
                host = FakeHost(runtime, lambda seq: b'{"seq": %d, "value": {"bytes": %d}}\n[{"'
                                % (seq, size))
                started = time.monotonic()
                out, status, err = run_sidecar(runtime, b"\n".join([
                    b'{"id": 1, "method": "capture_document_frames"}',
                    b'{"id": 2, "method": "document_identity"}',
                    CAPABILITIES_REQUEST,
                ]) + b"\n")
                took = time.monotonic() - started
                host.close()
                self.assertEqual((status, err), (0, b""))
                self.assertEqual(out, reply({
                    "id": 1, "ok": False,
                    "error": {"code": "internal_error",
                              "message": "The automation host is no longer available"}})
                    + reply({"id": 2, "ok": False,
                             "error": {"code": "no_active_document",
                                       "message": "No active document", "details": None}})
                    + CAPABILITIES)
                self.assertGreaterEqual(took, waited)
                self.assertLess(took, waited + TIMEOUT / 2)


class HostThatSendsAStrayLine(unittest.TestCase):
    """The host answers DoJavaScript, then sends a line that answers nothing.
    The call it lands on fails, or passes it over when its number shows it
    is late; every later call is answered as if it had not come."""

    STRAY = [
        # (label, the stray line for the number just answered, passed over)
        ("the same reply again", lambda seq: message(seq, "value", "[]"), True),
        ("an earlier number with a block",
         lambda seq: b'{"seq": %d, "value": {"bytes": 3}}\nold\n' % (seq - 1), True),
        ("a failure with an earlier number", lambda seq: message(0, "error", "late"), True),
        ("no number", lambda seq: b'{"value": {"object": 1}}\n', False),
        ("not JSON", lambda seq: b"stray\n", False),
        ("a number not yet used", lambda seq: message(seq + 5, "value", {"object": 1}), False),
    ]

    def test_later_calls_are_answered_as_if_it_had_not_come(self):
        identity = reply({"id": 3, "ok": True, "result": {"id": "a.ai", "path": "/a.ai"}})
        for label, stray, passed_over in self.STRAY:
            with self.subTest(label), tempfile.TemporaryDirectory() as runtime:
                capture, second, third = capture_then_two_identities(
                    self, runtime, lambda seq: message(seq, "value", "[]") + stray(seq))
                self.assertEqual(json.loads(capture)["result"]["frames"], [])
                self.assertEqual(json.loads(second)["ok"], passed_over, second)
                self.assertEqual(third, identity)


class HostSendsAHeaderThatCannotBeMeasured(unittest.TestCase):
    """The host answers DoJavaScript with a header whose blocks cannot be
    measured, then a block of several lines: the call fails, and every
    later call is answered as if the block had not come."""

    BLOCK = b'line one\n{"seq": 1, "value": "x"}\n\n{"bytes": 3}\nlast line'
    HEADERS = [
        ("a size that is no whole number", b'{"seq": %d, "value": {"bytes": 2.0}}'),
        ("a negative size", b'{"seq": %d, "value": {"bytes": -1}}'),
        ("a size that is a text", b'{"seq": %d, "value": {"bytes": "47"}}'),
        ("not JSON", b'{"seq": %d, "value": {"bytes": 47}'),
    ]

    def test_later_calls_are_answered_as_if_the_block_had_not_come(self):
        def identity(request_id):
            return reply({"id": request_id, "ok": True, "result": {"id": "a.ai", "path": "/a.ai"}})

        for label, header in self.HEADERS:
            with self.subTest(label), tempfile.TemporaryDirectory() as runtime:
                capture, second, third = capture_then_two_identities(
                    self, runtime, lambda seq: header % seq + b"\n" + self.BLOCK + b"\n")
                self.assertEqual(json.loads(capture)["error"]["code"], "internal_error")
                self.assertEqual((second, third), (identity(2), identity(3)))


class HostReportsHugeOffsets(unittest.TestCase):
    """The selection's start as the host reports it, near and beyond 2^63:
    its end is exact, or the request is an internal error that says why;
    never a wrapped or rounded number."""

    CASES = [
        # (start as the script's text writes it, the end, or None: refused)
        ("9223372036854775805", 9223372036854775807),
        ("9223372036854775806", None),
        ("9223372036854775807", None),
        ("9223372036854776000", None),  # 2^63 as the host's engine writes it
        ("-9223372036854775808", -9223372036854775806),
        ("1e+21", None),
    ]

    def test_the_end_is_exact_or_the_request_fails_saying_why(self):
        for start, end in self.CASES:
            selection = ('{"text":"ab","persistent":true,"objectId":"1","start":%s}' % start)
            with self.subTest(start), tempfile.TemporaryDirectory() as runtime:
                host = FakeHost(runtime, lambda seq: message(seq, "value", selection))
                out, status, err = run_sidecar(runtime, b'{"id": 1, "method": '
                                               b'"capture_selected_text"}\n'
                                               + CAPABILITIES_REQUEST + b"\n")
                host.close()
                self.assertEqual((status, err), (0, b""))
                first, rest = out.split(b"\r\n", 1)
                self.assertEqual(rest, CAPABILITIES)
                answer = json.loads(first)
                if end is None:
                    self.assertEqual(answer["error"], {
                        "code": "internal_error",
                        "message": "Illustrator reported the selection's start as " + start +
                                   ", too large for the sidecar to count its end exactly"})
                else:
                    self.assertEqual((answer["result"]["start"], answer["result"]["end"]),
                                     (int(start), end))


@unittest.skipIf("ASAN_OPTIONS" in os.environ,
                 "an address-space limit leaves the sanitizers no room")
class ReplyTooLargeForMemory(unittest.TestCase):
    def test_that_request_fails_alone_and_the_next_one_is_answered(self):
        size = 400 << 20
        chunk = b"[" * (1 << 20)

        def huge_reply(seq):
            return b"".join([b'{"seq": %d, "value": {"bytes": %d}}\n' % (seq, size),
                             *[chunk] * (size // len(chunk)), b"\n"])

        with tempfile.TemporaryDirectory() as runtime:
            host = FakeHost(runtime, huge_reply)
            out, status, err = run_sidecar(runtime, b"\n".join([
                b'{"id": 1, "method": "capture_document_frames"}',
                b'{"id": 2, "method": "document_identity"}',
            ]) + b"\n", address_space=256 << 20)
            host.close()
        self.assertEqual((status, err), (0, b""))
        failure, identity, end = out.split(b"\r\n")
        self.assertEqual(json.loads(failure)["error"]["code"], "internal_error")
        self.assertIn("too large for the memory", json.loads(failure)["error"]["message"])
        self.assertEqual(identity + b"\r\n", reply(
            {"id": 2, "ok": True, "result": {"id": "a.ai", "path": "/a.ai"}}))
        self.assertEqual(end, b"")


@unittest.skipIf("ASAN_OPTIONS" in os.environ,
                 "an address-space limit leaves the sanitizers no room")
class LinesTooLargeForMemory(unittest.TestCase):
    def test_each_gets_invalid_json_and_every_other_line_its_reply(self):
        size = 400 << 20
        unread_member = b'{"id": 1, "method": "capabilities", "x": "' + b"a" * size + b'"}'
        with tempfile.TemporaryDirectory() as runtime:
            out, status, err = run_sidecar(runtime, b"".join([
                CAPABILITIES_REQUEST, b"\n",
                b" " * size, b"\n",
                CAPABILITIES_REQUEST, b"\r\n",
                unread_member, b"\r",  # a lone CR: the line ends with the next byte
                CAPABILITIES_REQUEST, b"\n",
                unread_member,  # and at the end of input
            ]), address_space=300 << 20)
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(out, CAPABILITIES + INVALID + CAPABILITIES + INVALID + CAPABILITIES
                         + INVALID)


@unittest.skipIf("ASAN_OPTIONS" in os.environ,
                 "an address-space limit leaves the sanitizers no room")
class RepliesOfRequestsThatRan(unittest.TestCase):
    """replace_ranges has changed the document, and its stale_text reply
    quotes a range of tens of megabytes: a reply that fits in memory is
    written whole; one that does not is an internal_error with the id, never
    "Invalid JSON", which would tell the client to fix its request rather
    than capture again."""

    LIMIT = 300 << 20
    EDITS = (b'{"id": 7, "method": "replace_ranges", "items": [{"objectId": "1", "start": 0, '
             b'"end": 1, "replacement": "b"}, {"objectId": "1", "start": 2, "end": 3, '
             b'"expected": "a", "replacement": "c"}]}\n')

    @staticmethod
    def mismatch(range_bytes):
        return b'"mismatch:' + b"x" * range_bytes + b'!==a"'

    def answer(self, range_bytes):
        """The replies to the edits, then to a document_identity, when the
        second guard finds a range of `range_bytes` bytes."""
        mismatch = self.mismatch(range_bytes)

        def stale(seq):
            return b"".join([b'{"seq": %d, "value": {"bytes": %d}}\n' % (seq, len(mismatch)),
                             mismatch, b"\n"])

        with tempfile.TemporaryDirectory() as runtime:
            host = FakeHost(runtime, stale)
            out, status, err = run_sidecar(
                runtime, self.EDITS + b'{"id": 8, "method": "document_identity"}\n',
                address_space=self.LIMIT)
            host.close()
        self.assertEqual((status, err), (0, b""))
        edits, identity, end = out.split(b"\r\n")
        self.assertEqual((identity + b"\r\n", end), (reply(
            {"id": 8, "ok": True, "result": {"id": "a.ai", "path": "/a.ai"}}), b""))
        return json.loads(edits)

    def test_a_reply_that_fits_in_memory_is_written(self):
        answer = self.answer(45 << 20)
        self.assertEqual((answer["id"], answer["error"]["code"]), (7, "stale_text"))
        self.assertTrue(answer["error"]["message"] == "Text mismatch: " + self.mismatch(
            45 << 20).decode(), "the message is not the reply quoted whole")

    def test_one_that_does_not_says_so_with_the_id(self):
        self.assertEqual(self.answer(110 << 20), {
            "id": 7, "ok": False,
            "error": {"code": "internal_error", "message": "The reply is too large to build"}})


class BytesThatAreNotText(unittest.TestCase):
    # Each line is followed by a request that must be answered as usual.
    LINES = [
        # (label, line, answered as a request)
        ("NUL alone", b"\x00", False),
        ("NUL before the request", b"\x00" + CAPABILITIES_REQUEST, False),
        ("NUL after the request", CAPABILITIES_REQUEST + b"\x00", False),
        ("NUL inside a text", b'{"id": "next", "method": "capabilities\x00"}', False),
        ("NUL between blanks", b" \x00 ", False),
        ("byte FF first", b"\xff" + CAPABILITIES_REQUEST, False),
        ("byte FF last", CAPABILITIES_REQUEST + b"\xff", False),
        ("continuation byte between members", b'{"id": "next",\x80 "method": "capabilities"}',
         False),
        ("two-byte form cut short", b'{"id": "next", "method": "capabilities", "x": "\xc3"}',
         False),
        ("three-byte form cut short", b'{"id": "next", "method": "capabilities", "x": "\xe2\x82"}',
         False),
        ("overlong slash", b'{"id": "next", "method": "capabilities", "x": "\xc0\xaf"}', False),
        ("overlong blank", b"\xc0\xa0", False),
        ("encoded surrogate in a name",
         b'{"id": "next", "\xed\xa0\x80": 1, "method": "capabilities"}', False),
        ("beyond U+10FFFF", b'{"id": "next", "method": "capabilities", "x": "\xf4\x90\x80\x80"}',
         False),
        ("Latin-1 no-break space among blanks", b" \xa0 ", False),
        ("cut-short no-break space", b"\xc2", False),
        # The edges of what is text, for contrast.
        ("U+10FFFF", b'{"id": "next", "method": "capabilities", "x": "\xf4\x8f\xbf\xbf"}', True),
        ("U+FFFF and U+E000",
         b'{"id": "next", "method": "capabilities", "x": "\xef\xbf\xbf\xee\x80\x80"}', True),
        ("U+0080", b'{"id": "next", "method": "capabilities", "x": "\xc2\x80"}', True),
    ]

    def test_each_line_is_refused_alone_whatever_its_line_end(self):
        for ending in (b"\n", b"\r\n", b"\r"):
            with self.subTest(ending=ending):
                data = b"".join(line + ending + CAPABILITIES_REQUEST + ending
                                for _, line, _ in self.LINES)
                expected = [CAPABILITIES if answered else INVALID for _, _, answered in self.LINES]
                with tempfile.TemporaryDirectory() as runtime:
                    out, status, err = run_sidecar(runtime, data)
                self.assertEqual((status, err), (0, b""))
                replies = out.split(b"\r\n")
                self.assertEqual(replies.pop(), b"")
                self.assertEqual(len(replies), 2 * len(self.LINES))
                for index, (label, _, _) in enumerate(self.LINES):
                    self.assertEqual(replies[2 * index] + b"\r\n", expected[index], label)
                    self.assertEqual(replies[2 * index + 1] + b"\r\n", CAPABILITIES, label)


class StandardStreamsClosedAtStart(unittest.TestCase):
    """A sidecar started with a standard stream already closed, while a host
    runs: the connection to the host must not take the stream's place."""

    EDIT = {"id": 1, "method": "replace_ranges",
            "items": [{"objectId": "Headline", "start": 0, "end": 0, "replacement": "x"}]}

    def start(self, runtime, closed, stdin):
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        return subprocess.Popen(SIDECAR, stdin=stdin, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, env=env,
                                preexec_fn=lambda: os.close(closed))

    def test_closed_input_is_an_empty_input(self):
        with tempfile.TemporaryDirectory() as runtime:
            host = Host(runtime)
            sidecar = self.start(runtime, 0, None)
            out, err = sidecar.communicate(timeout=TIMEOUT)
            self.assertEqual((sidecar.returncode, out, err), (0, b"", b""))
            self.assertEqual(host.control({"command": "quit"}), {"ok": True})
            self.assertEqual(host.wait(), 0)

    def test_with_output_closed_every_request_still_reaches_the_host_alone(self):
        lines = b"".join(json.dumps(dict(self.EDIT, id=n)).encode() + b"\n" for n in range(3))
        with tempfile.TemporaryDirectory() as runtime:
            host = Host(runtime)
            sidecar = self.start(runtime, 1, subprocess.PIPE)
            out, err = sidecar.communicate(lines, timeout=TIMEOUT)
            self.assertEqual((sidecar.returncode, out, err), (0, b"", b""))
            frame = host.control({"command": "snapshot"})["snapshot"]["documents"][0]["frames"][0]
            self.assertTrue(frame["contents"].startswith("xxx"), frame["contents"])
            self.assertFalse(frame["contents"].startswith("xxxx"), frame["contents"])
            self.assertEqual(host.control({"command": "quit"}), {"ok": True})
            self.assertEqual(host.wait(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
