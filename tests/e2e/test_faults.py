#!/usr/bin/env python3
"""Faults from either side, with the real executables: a host that dies in
the middle of a script or breaks the wire, and request lines that hold bytes
that are not UTF-8 or a NUL. Each faulty line gets exactly one reply and the
next line is answered; the sidecar ends with status 0 and writes nothing on
stderr."""

import json
import os
import shlex
import socket
import subprocess
import tempfile
import threading
import unittest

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


def run_sidecar(runtime, data):
    """Sends `data` and closes standard input: (output, status, stderr)."""
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    proc = subprocess.run(SIDECAR, input=data, capture_output=True, env=env, timeout=TIMEOUT)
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


class BrokenHost:
    """Plays the host on the stand-in socket in `runtime`: answers the
    document's properties as a host would, and DoJavaScript with `reply`, raw
    bytes; closes the connection after them when `then_close`."""

    def __init__(self, runtime, reply, then_close):
        self.reply, self.then_close = reply, then_close
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(os.path.join(runtime, "Illustrator.Application.sock"))
        self.listener.listen(1)
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        answers = {("get", "ActiveDocument"): b'{"value": {"object": 1}}\n',
                   ("get", "Name"): b'{"value": "a.ai"}\n',
                   ("get", "FullName"): b'{"value": "/a.ai"}\n'}
        connection, _ = self.listener.accept()
        with connection, connection.makefile("rb") as requests:
            for line in requests:
                kind, (_, member, *_) = next(iter(json.loads(line).items()))
                if member != "DoJavaScript":
                    connection.sendall(answers[(kind, member)])
                    continue
                connection.sendall(self.reply)
                if self.then_close:
                    return

    def close(self):
        self.thread.join(timeout=TIMEOUT)
        self.listener.close()


class HostThatBreaksTheWire(unittest.TestCase):
    FAULTS = [
        # (label, DoJavaScript's reply, then close)
        ("not JSON", b"garbage\n", False),
        ("bytes that are not UTF-8", b'{"value": "\xff"}\n', False),
        ("a number for the script's text", b'{"value": 5}\n', False),
        ("an object for the script's text", b'{"value": {"object": 9}}\n', False),
        ("a script text that is not JSON", b'{"value": "[{\\"objectId\\": "}\n', False),
        ("a script text nested a million deep", b'{"value": "' + b"[" * 1000000 + b'"}\n',
         False),
        ("a failure with a long text", b'{"error": "' + "\u00e9".encode() * 100000 + b'"}\n',
         False),
        ("half a reply, then gone", b'{"value": "[', True),
        ("no reply, gone", b"", True),
    ]

    def test_the_request_fails_alone_and_the_next_line_is_answered(self):
        for label, reply, then_close in self.FAULTS:
            with self.subTest(label), tempfile.TemporaryDirectory() as runtime:
                host = BrokenHost(runtime, reply, then_close)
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
