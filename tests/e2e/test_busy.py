#!/usr/bin/env python3
"""A busy Illustrator, played by the stand-in's busy command: calls it
refuses are made again until it takes them, a call refused and made again
runs once, and a host busy for longer than the sidecar waits gets
illustrator_busy, never a reply that claims something false.

SIDECAR and STANDIN name the commands that start the two programs: the Linux
builds in CTest, the Windows builds under Wine in tools/wine/run_windows_cases.sh
(there the refusals come from the host's COM message filter). Arguments are
unittest's: `test_busy.py ShortSpells` runs one class."""

import json
import os
import shlex
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from child_process import Process  # noqa: E402

SIDECAR = shlex.split(os.environ["SIDECAR"])
STANDIN = shlex.split(os.environ["STANDIN"])
TIMEOUT = 60
# Well within the sidecar's bound of 5 s, and far beyond it.
SHORT_SPELL = 1.5
LONG_SPELL = 60

DOCUMENT = {"name": "Busy.ai", "fullName": "C:\\Busy.ai", "path": "C:\\",
            "frames": [{"id": "t", "name": "Title", "contents": "Hello world"}],
            "selection": {"frame": "t", "start": 0, "end": 5}}
REVISION = "Busy.ai|C:\\Busy.ai"
IDENTITY = {"id": "Busy.ai", "path": "C:\\Busy.ai"}
BUSY = {"code": "illustrator_busy", "message": "Illustrator is busy; try again when it is ready",
        "details": None}

# Each scripted operation with the result it has on the document above, in
# this order: each one's result holds after those before it.
OPERATIONS = [
    ({"method": "document_identity"}, IDENTITY),
    ({"method": "capture_document_frames"},
     {"revision": REVISION,
      "frames": [{"objectId": "Title", "frameName": "Title", "layerName": "Layer 1",
                  "rawText": "Hello world", "text": "Hello world"}]}),
    ({"method": "capture_selected_text"},
     {"document_id": "Busy.ai", "revision": REVISION, "text": "Hello", "persistent": True,
      "object_id": "Title", "start": 0, "end": 5}),
    ({"method": "select_range", "objectId": "Title", "start": 6, "end": 11}, {"selected": True}),
    ({"method": "replace_ranges",
      "items": [{"objectId": "Title", "start": 6, "end": 11, "expected": "world",
                 "replacement": "there"}]},
     {"replaced": True, "revision": REVISION}),
]


class Session:
    """A stand-in host with DOCUMENT open, and a sidecar beside it."""

    def __init__(self):
        self.folder = tempfile.TemporaryDirectory()
        os.chmod(self.folder.name, 0o700)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.folder.name)
        path = os.path.join(self.folder.name, "busy.json")
        with open(path, "w", encoding="utf-8") as file:
            json.dump(DOCUMENT, file)
        self.sidecar = None
        self.host = Process(STANDIN + [path], b"\n", TIMEOUT, self.env)
        ready = json.loads(self.host.next_line("ready line"))
        assert ready.get("event") == "ready", ready
        self.requests = 0

    def control(self, command):
        self.host.send_line(json.dumps(command).encode())
        reply = json.loads(self.host.next_line("control reply"))
        assert reply.get("ok") is True, (command, reply)
        return reply

    def busy(self, **spell):
        """Begins a spell; returns how many calls the one before refused."""
        return self.control({"command": "busy", **spell})["rejected"]

    def start_sidecar(self):
        self.sidecar = Process(SIDECAR, b"\r\n", TIMEOUT, self.env)

    def ask(self, request):
        """The reply to `request` (an `id` is added), parsed."""
        self.requests += 1
        self.sidecar.send_line(json.dumps({"id": self.requests, **request}).encode())
        reply = json.loads(self.sidecar.next_line(f"reply to {request['method']}"))
        assert reply.pop("id") == self.requests, reply
        return reply

    def frame_contents(self):
        snapshot = self.control({"command": "snapshot"})["snapshot"]
        return snapshot["documents"][0]["frames"][0]["contents"]

    def activations(self):
        return self.control({"command": "snapshot"})["snapshot"]["documents"][0]["activations"]

    def close(self):
        """Ends both; returns what the sidecar left: status and standard error."""
        outcome = (self.sidecar.end(), self.sidecar.stderr) if self.sidecar else (0, b"")
        self.control({"command": "quit"})
        self.host.end()
        self.folder.cleanup()
        return outcome

    def abandon(self):
        for process in (self.sidecar, self.host):
            if process:
                process.kill()
        self.folder.cleanup()


class BusyTest(unittest.TestCase):
    def setUp(self):
        self.session = Session()

    def tearDown(self):
        try:
            outcome = self.session.close()
        except BaseException:
            self.session.abandon()
            raise
        self.assertEqual(outcome, (0, b""), "the sidecar's exit status and standard error")

    def succeeds(self, request, result):
        self.assertEqual(self.session.ask(request), {"ok": True, "result": result}, request)

    def is_busy(self, request):
        self.assertEqual(self.session.ask(request), {"ok": False, "error": BUSY}, request)


class ShortSpells(BusyTest):
    def test_a_sidecar_started_during_a_spell_attaches(self):
        self.session.busy(seconds=SHORT_SPELL)
        self.session.start_sidecar()
        self.succeeds({"method": "document_identity"}, IDENTITY)
        self.assertGreater(self.session.busy(calls=0), 0)

    def test_each_operation_during_a_spell_succeeds(self):
        self.session.start_sidecar()
        self.succeeds({"method": "capabilities"}, {
            "supports_focus": True, "supports_quick_fix": True,
            "supports_bulk_quick_fix": True, "supports_text_flags": True})
        for request, result in OPERATIONS:
            with self.subTest(request["method"]):
                self.session.busy(seconds=SHORT_SPELL)
                self.succeeds(request, result)
                self.assertGreater(self.session.busy(calls=0), 0, "nothing was refused")
        self.assertEqual(self.session.frame_contents(), "Hello there")

    def test_a_call_refused_and_made_again_runs_once(self):
        self.session.start_sidecar()
        self.succeeds({"method": "document_identity"}, IDENTITY)
        # select_range's first call is DoJavaScript itself; its script
        # activates the document once each time it runs.
        self.session.busy(calls=3)
        self.succeeds({"method": "select_range", "objectId": "Title", "start": 0, "end": 5},
                      {"selected": True})
        self.assertEqual(self.session.busy(calls=3), 3)
        self.assertEqual(self.session.activations(), 1)
        self.succeeds({"method": "replace_ranges",
                       "items": [{"objectId": "Title", "start": 0, "end": 0,
                                  "replacement": "Oh, "}]},
                      {"replaced": True, "revision": REVISION})
        self.assertEqual(self.session.busy(calls=0), 3)
        self.assertEqual(self.session.frame_contents(), "Oh, Hello world")


class LongSpells(BusyTest):
    def test_past_the_bound_the_reply_says_illustrator_is_busy(self):
        # Started during the spell: on COM the attachment itself is refused.
        self.session.busy(seconds=LONG_SPELL)
        self.session.start_sidecar()
        # Not no_active_document: the document is open.
        self.is_busy({"method": "document_identity"})
        self.session.busy(seconds=0)
        # Not detached for life.
        self.succeeds({"method": "document_identity"}, IDENTITY)
        self.session.busy(seconds=LONG_SPELL)
        # Not internal_error, and nothing was done.
        self.is_busy({"method": "select_range", "objectId": "Title", "start": 0, "end": 5})
        self.session.busy(seconds=0)
        self.assertEqual(self.session.activations(), 0)


if __name__ == "__main__":
    unittest.main()
