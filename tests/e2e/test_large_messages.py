#!/usr/bin/env python3
"""A request line of tens of megabytes through the real sidecar and stand-in
host (tools/large_request.py at a size CI can afford; run that tool by hand
for the full 240 MB): the long replace_ranges is carried out, and the next
request is answered as if it had not come."""

import os
import shlex
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import large_request  # noqa: E402

SIDECAR = shlex.split(os.environ["SIDECAR"])[0]
STANDIN = shlex.split(os.environ["STANDIN"])[0]


class LongReplacement(unittest.TestCase):
    def test_is_made_and_the_next_request_is_answered(self):
        characters = 5_000_000  # a line of 15 MB, a script of 30 MB
        result = large_request.run(SIDECAR, STANDIN, characters)
        self.assertEqual(result["long_reply"],
                         {"id": 1, "ok": True,
                          "result": {"replaced": True, "revision": "Large.ai|/docs/Large.ai"}})
        self.assertEqual(result["identity"],
                         {"id": 2, "ok": True,
                          "result": {"id": "Large.ai", "path": "/docs/Large.ai"}})
        self.assertEqual(result["status"], 0)
        self.assertTrue(result["frame_text"] == "\u1ec7" * characters + " world")


if __name__ == "__main__":
    unittest.main(verbosity=2)
