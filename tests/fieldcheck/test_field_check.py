#!/usr/bin/env python3
"""The field check run as a user runs it, against the stand-in host with a
document of the user's open: under plays of the host readings the stand-in
plays in which every two readings meet in each combination, every promise holds, the report beside the program says which reading it met,
and the user's document is as it was. In a console it asks for a dialog and
records a busy host. A host that breaks a promise (a planted fault) fails the
check, and the report names the promise.

Environment: CHECK, the check program (a command line: "wine ....exe" under
Wine); STANDIN, the stand-in host; CHECK_ARGS, extra arguments for the check.
"""

import itertools
import json
import os
import shlex
import subprocess
import sys
import tempfile
import unittest

CHECK = shlex.split(os.environ["CHECK"])
STANDIN = shlex.split(os.environ["STANDIN"])
CHECK_ARGS = shlex.split(os.environ.get("CHECK_ARGS", ""))
DOCUMENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "standin",
                        "samples", "english.json")
TIMEOUT = 600
UNDER_WINE = CHECK[0] == "wine"

# The host readings the stand-in can play (docs/standin.md, "Host readings")
# that the scripts must hold under, each with its default.
DEFAULTS = {"rangesCountFromStory": True, "uuid": True, "sameWrapper": False,
            "textReflows": True, "positionsClamped": True, "rangeStartEnd": True,
            "ancestorsRefuseChanges": True, "pathIsFile": True}


def pairwise(defaults):
    """Six plays of the readings in which every two of them meet in all four
    combinations of their default and the other reading. The readings are
    columns, each a word of six bits with three set and the first clear: two
    such words share a set bit, and each has a set bit where the other has
    none."""
    words = list(itertools.combinations(range(1, 6), 3))[:len(defaults)]
    return [{name: default != (row in word) for (name, default), word in zip(defaults.items(), words)}
            for row in range(6)]


# Those plays, and the host whose DoJavaScript takes the script alone.
READINGS = pairwise(DEFAULTS) + [{"scriptOnly": True}]


class Host:
    """A stand-in host with the user's document open, in a private runtime
    directory."""

    def __init__(self, readings=None):
        self.runtime = tempfile.TemporaryDirectory()
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime.name)
        document = DOCUMENT
        if readings:
            with open(DOCUMENT, encoding="utf-8") as file:
                played = dict(json.load(file), host=readings)
            document = os.path.join(self.runtime.name, "document.json")
            with open(document, "w", encoding="utf-8") as file:
                json.dump(played, file)
        self.process = subprocess.Popen(STANDIN + [document], env=self.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE)
        ready = json.loads(self.process.stdout.readline())
        assert ready.get("event") == "ready", ready

    def control(self, command):
        self.process.stdin.write(json.dumps(command).encode() + b"\n")
        self.process.stdin.flush()
        return json.loads(self.process.stdout.readline())

    def documents(self):
        """What the user could see of the open documents."""
        state = self.control({"command": "snapshot"})["snapshot"]
        return [{key: value for key, value in document.items() if key != "activations"}
                for document in state["documents"]]

    def close(self):
        self.process.stdin.close()
        self.process.wait(TIMEOUT)
        self.process.stdout.close()
        self.runtime.cleanup()


def read_report(output):
    """The report the output names, read and removed."""
    lines = [line for line in output.splitlines() if line.startswith("Report: ")]
    if not lines:
        raise AssertionError("no report was written:\n" + output)
    # Under Wine the path is a Windows one; the report lies beside the program.
    name = lines[-1].replace("\\", "/").rsplit("/", 1)[-1]
    path = os.path.join(os.path.dirname(CHECK[-1]), name)
    with open(path, encoding="utf-8") as file:
        report = json.load(file)
    os.remove(path)
    return report


def run_check(host):
    """(exit status, output, report)."""
    done = subprocess.run(CHECK + CHECK_ARGS, env=host.env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
    output = done.stdout.decode("utf-8", "replace")
    if "Report: " not in output:
        # What it wrote to stderr is the only clue to why it ended early.
        raise AssertionError(f"the check wrote no report (status {done.returncode}):\n{output}"
                             f"\nstderr:\n{done.stderr.decode('utf-8', 'replace')[-2000:]}")
    return done.returncode, output, read_report(output)


class Console:
    """The check run in a console (a pseudo-terminal on its standard input)
    whose output can be waited for."""

    def __init__(self, host):
        self.keyboard, screen = os.openpty()
        self.process = subprocess.Popen(CHECK + CHECK_ARGS, env=host.env, stdin=screen,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        os.close(screen)
        self.output = b""

    def wait_for(self, text):
        while text.encode() not in self.output:
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise AssertionError(f"the check ended before {text!r}:\n" + self.output.decode())
            self.output += chunk

    def press_enter(self):
        os.write(self.keyboard, b"\n")

    def finish(self):
        self.output += self.process.stdout.read()
        self.process.stdout.close()
        os.close(self.keyboard)
        return self.process.wait(TIMEOUT), self.output.decode("utf-8", "replace")


def checks(report, outcome):
    return [check for check in report["checks"] if check["outcome"] == outcome]


class FieldCheckTest(unittest.TestCase):
    def start_host(self):
        host = Host()
        self.addCleanup(host.close)
        return host

    def test_every_promise_holds_and_the_report_says_what_the_host_did(self):
        for readings in READINGS:
            with self.subTest(readings=readings):
                host = Host(readings)
                try:
                    self.every_promise_holds(host, readings)
                finally:
                    host.close()

    def every_promise_holds(self, host, played):
        before = host.documents()
        status, output, report = run_check(host)
        self.assertEqual(checks(report, "fail"), [], output)
        self.assertEqual(status, 0, output)
        self.assertTrue(report["promises_held"])
        self.assertIn("The sidecar works with this Illustrator.", output)
        # One printed line per check, in the report's order.
        printed = [line[:4] for line in output.splitlines()
                   if line[:6] in ("PASS  ", "FAIL  ", "FACT  ", "SKIP  ")]
        self.assertEqual(printed, [check["outcome"].upper() for check in report["checks"]])
        facts = {check["check"]: check["detail"] for check in checks(report, "fact")}
        # The report states which of the host's possible readings it met.
        readings = facts["readings met"]
        print("readings met:", json.dumps(readings, ensure_ascii=False))
        self.assertEqual(len(readings), 12, readings)
        met = {"rangesCountFromStory": readings["ranges in a threaded story's later frame"]
               == "story-relative",
               "uuid": readings["uuid"] == "present",
               "sameWrapper": readings["identity"] == "one object for every read",
               "scriptOnly": readings["DoJavaScript with the never-debug mode"] == "refused",
               "textReflows": readings["threaded text after an edit"] == "re-flows",
               "positionsClamped": readings["positions outside a frame's text"]
               == "clamped to the story",
               "rangeStartEnd": readings["text ranges' start"] == "present",
               "ancestorsRefuseChanges": readings["what is on a locked layer"]
               == "cannot be changed",
               "pathIsFile": readings["path of an unsaved document"] == "object"}
        expected = {**DEFAULTS, "scriptOnly": False, **played}
        if not expected["rangeStartEnd"]:
            # Where ranges have no start, where it counts from cannot be seen.
            self.assertEqual(readings["ranges in a threaded story's later frame"],
                             "not measured: ranges have no start")
            del met["rangesCountFromStory"], expected["rangesCountFromStory"]
        self.assertEqual(met, expected)
        self.assertEqual(readings["an LF in new text"], "as LF")
        self.assertEqual(readings["groups"], "made")
        self.assertTrue(any(check["part"] == "sidecar" for check in checks(report, "pass")))
        for name in ("1000 frames: sidecar operations", "5000 frames: sidecar operations"):
            self.assertTrue(all(operation["ok"] for operation in facts[name].values()), facts[name])
        self.assertEqual(host.documents(), before, "the user's document changed")

    @unittest.skipIf(UNDER_WINE, "a console under Wine is not a pseudo-terminal")
    def test_in_a_console_it_asks_for_a_dialog_and_records_a_busy_host(self):
        host = self.start_host()
        console = Console(host)
        console.wait_for("To skip this, type s and press Enter.")
        # A modal dialog, as the stand-in plays it: every call refused.
        host.control({"command": "busy", "seconds": 60})
        console.press_enter()
        console.wait_for("close the dialog in Illustrator now")
        host.control({"command": "busy", "seconds": 0})
        console.press_enter()
        status, output = console.finish()
        self.assertEqual(status, 0, output)
        facts = {check["check"]: check["detail"] for check in checks(read_report(output), "fact")}
        call = facts["a DoJavaScript call during the dialog"]
        self.assertEqual(call["outcome"], "refused as busy for the whole wait", call)
        self.assertGreaterEqual(call["ms"], 5000)
        sidecar = facts["the sidecar's document_identity during the dialog"]
        self.assertEqual(sidecar["reply"]["error"]["code"], "illustrator_busy", sidecar)

    def test_a_host_that_breaks_a_promise_fails_and_the_report_names_it(self):
        host = self.start_host()
        self.assertEqual(host.control({"command": "misname_documents"}), {"ok": True})
        status, output, report = run_check(host)
        self.assertEqual(status, 1, output)
        self.assertFalse(report["promises_held"])
        failed = {check["check"]: check["detail"]["seen"] for check in checks(report, "fail")}
        promise = "document_identity gives the active document's name and full path"
        self.assertIn(promise, failed, output)
        self.assertIn("(misnamed)", failed[promise])
        self.assertIn("FAIL  [sidecar] " + promise, output)


if __name__ == "__main__":
    unittest.main(verbosity=2)
