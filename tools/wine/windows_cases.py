#!/usr/bin/env python3
"""The cases only the Windows build can show, run with real processes under
Wine: attaching when no host runs, a host that dies between calls or in the
middle of one, a script error's text carried by EXCEPINFO, and text that must
cross COM's UTF-16 without loss (non-ASCII and astral names and frames, lone
surrogates, a 5 MB frame), DoJavaScript's optional arguments, and a second
host refused.

Usage: windows_cases.py --sidecar "wine .../illustrator-sidecar.exe"
                        --standin "wine .../illustrator-standin.exe"
Prints one PASS or FAIL line per case and a closing "N passed, N failed".
"""

import argparse
import json
import os
import shlex
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from child_process import Failure, Process  # noqa: E402
from reply_schema import ReplySchema  # noqa: E402

SCHEMA = ReplySchema()

TIMEOUT = float(os.environ.get("WINDOWS_CASE_TIMEOUT", "120"))

NOT_RUNNING = {"code": "no_illustrator", "message": "Illustrator is not running", "details": None}
NO_DOCUMENT = {"code": "no_active_document", "message": "No active document", "details": None}
CAPABILITIES = {"supports_focus": True, "supports_quick_fix": True,
                "supports_bulk_quick_fix": True, "supports_text_flags": True}
SERVER_GONE = ("GetIDsOfNames of DoJavaScript failed: "
               "HRESULT 0x800706BA (RPC_S_SERVER_UNAVAILABLE)")
SECOND_HOST_REFUSED = "Another stand-in host is already running as Illustrator.Application"
CALL_FAILED = "Invoke of DoJavaScript failed: HRESULT 0x800706BE (RPC_S_CALL_FAILED)"


class Run:
    """The processes of one case; `documents` is a folder for document files."""

    def __init__(self, args, documents):
        self.args = args
        self.documents = documents
        self.host = None
        self.sidecar = None

    def write_document(self, name, document):
        path = os.path.join(self.documents, name)
        with open(path, "w", encoding="utf-8") as file:
            json.dump(document, file)
        return path

    def start_host(self, *documents, file_name="document{}.json"):
        paths = [self.write_document(file_name.format(i), d) for i, d in enumerate(documents)]
        self.host = Process(shlex.split(self.args.standin) + paths, b"\n", TIMEOUT)
        ready = json.loads(self.host.next_line("ready line"))
        if ready.get("event") != "ready":
            raise Failure(f"the host began with {ready}")

    def control(self, command):
        self.host.send_line(json.dumps(command).encode())
        return json.loads(self.host.next_line("control reply"))

    def start_sidecar(self):
        self.sidecar = Process(shlex.split(self.args.sidecar), b"\r\n", TIMEOUT)

    def ask(self, request):
        """Sends one request; returns the reply line as bytes."""
        self.sidecar.send_line(json.dumps(request).encode())
        return self.reply_to(request)

    def reply_to(self, request):
        """The next reply, which must meet docs/protocol.schema.json."""
        line = self.sidecar.next_line(f"reply to {request['method']}")
        problem = SCHEMA.problem(json.dumps(request), line.decode("ascii", "replace"))
        if problem:
            raise Failure(f"reply to {request['method']}: {problem}")
        return line

    def expect(self, request, **reply):
        """Sends `request`; the reply must be exactly `reply` as the sidecar
        writes it."""
        self.sidecar.send_line(json.dumps(request).encode())
        return self.expect_reply(request, **reply)

    def expect_reply(self, request, **reply):
        """The next reply, to `request`, sent before, must be exactly `reply`
        (Python's json.dumps writes the sidecar's separators and escapes)."""
        expected = json.dumps({"id": request["id"], **reply}).encode()
        actual = self.reply_to(request)
        if actual != expected:
            raise Failure(f"reply to {shorten(json.dumps(request).encode())}\n  expected: "
                          f"{shorten(expected)}\n  actual:   {shorten(actual)}")
        return actual

    def expect_internal_error(self, request, message):
        return self.expect(request, ok=False, error={"code": "internal_error", "message": message})

    def finish(self):
        if self.sidecar:
            status = self.sidecar.end()
            if status != 0:
                raise Failure(f"the sidecar ended with status {status}")
            if self.sidecar.stderr:
                raise Failure(f"the sidecar wrote to standard error: {self.sidecar.stderr!r}")
        if self.host and self.host.proc.poll() is None:
            self.control({"command": "quit"})
            self.host.end()

    def abandon(self):
        for process in (self.sidecar, self.host):
            if process:
                process.kill()


def shorten(line):
    text = line.decode("ascii", "backslashreplace")
    return text if len(text) <= 400 else f"{text[:400]}... ({len(text)} bytes)"


def identity(n):
    return {"id": n, "method": "document_identity"}


def capture(n):
    return {"id": n, "method": "capture_document_frames"}


def select(n):
    return {"id": n, "method": "select_range", "objectId": "1", "start": 0, "end": 1}


def expect_illustrator(run, n, state):
    """sidecar_info tells whether Illustrator is attached, or has gone."""
    info = json.loads(run.ask({"id": n, "method": "sidecar_info"}))["result"]
    if info["illustrator"] != state:
        raise Failure(f"sidecar_info says Illustrator is {info['illustrator']}, not {state}")


def frame_record(position, frame, layer="Layer 1"):
    name = frame.get("name", "")
    contents = frame["contents"]
    return {"objectId": name or str(position),
            "frameName": name or f"Text Frame {position}",
            "layerName": layer,
            "rawText": contents,
            "text": contents.replace("\r", "\n").replace("\x03", "\n")}


def five_megabytes():
    unit = "Tiếng Việt 𝄞 abc\r"
    return unit * (5_000_000 // len(unit.encode("utf-8")) + 1)


def big_document(frames=1):
    return {"name": "big.ai", "fullName": "C:\\big.ai",
            "frames": [{"contents": five_megabytes()} for _ in range(frames)]}


PLAIN = {"name": "plain.ai", "fullName": "C:\\docs\\plain.ai",
         "frames": [{"contents": "Hello"}]}


# --- the cases ---------------------------------------------------------------

def case_detached_for_life(run):
    """No host running: GetActiveObject fails (MK_E_UNAVAILABLE) and the
    sidecar stays detached, even once a host has started."""
    run.start_sidecar()
    run.expect(identity(1), ok=False, error=NOT_RUNNING)
    run.start_host(PLAIN)
    run.expect(identity(2), ok=False, error=NOT_RUNNING)
    run.expect(capture(3), ok=False, error=NOT_RUNNING)
    run.expect({"id": 4, "method": "capabilities"}, ok=True, result=CAPABILITIES)
    expect_illustrator(run, 5, "not_attached")


def case_host_killed_between_calls(run):
    """The host killed while the sidecar is idle: its references now fail with
    RPC_S_SERVER_UNAVAILABLE, also once a new host runs, and sidecar_info says
    it has gone."""
    run.start_host(PLAIN)
    run.start_sidecar()
    run.expect(identity(1), ok=True, result={"id": "plain.ai", "path": "C:\\docs\\plain.ai"})
    run.host.kill()
    run.expect(identity(2), ok=False, error=NO_DOCUMENT)
    run.expect(capture(3), ok=False, error=NO_DOCUMENT)
    run.expect_internal_error(select(4), SERVER_GONE)
    run.start_host(PLAIN)
    run.expect(identity(5), ok=False, error=NO_DOCUMENT)
    run.expect({"id": 6, "method": "capabilities"}, ok=True, result=CAPABILITIES)
    expect_illustrator(run, 7, "gone")


def case_second_host_refused(run):
    """A second host refuses to start while one runs, as on other systems: it
    writes no ready line, says why on standard error and exits with 1; the
    sidecar stays with the first. Once the first is killed, a new host
    starts."""
    run.start_host(PLAIN)
    run.start_sidecar()
    second_document = run.write_document("second.json", dict(PLAIN, name="second.ai"))
    second = Process(shlex.split(run.args.standin) + [second_document], b"\n", TIMEOUT)
    try:
        second.next_line("ready line")
        ended = "it wrote a line to standard output"
    except Failure as failure:
        ended = str(failure)  # its status and what it wrote to standard error
    finally:
        second.kill()
    if "(status 1)" not in ended or SECOND_HOST_REFUSED not in ended:
        raise Failure(f"a second host was not refused: {ended}")
    run.expect(identity(1), ok=True, result={"id": "plain.ai", "path": "C:\\docs\\plain.ai"})
    run.host.kill()
    run.start_host(PLAIN)


def case_host_dies_during_call(run):
    """The host ends in the middle of DoJavaScript: RPC_S_CALL_FAILED; then
    sidecar_info says it has gone."""
    run.start_host(PLAIN)
    run.start_sidecar()
    expect_illustrator(run, 1, "attached")
    run.control({"command": "exit_in_next_script"})
    run.expect_internal_error(capture(2), CALL_FAILED)
    run.host.proc.wait(timeout=TIMEOUT)
    run.expect(identity(3), ok=False, error=NO_DOCUMENT)
    expect_illustrator(run, 4, "gone")


def case_host_killed_during_call(run):
    """The host killed from outside while DoJavaScript runs (encoding four
    5 MB frames takes the stand-in seconds): RPC_S_CALL_FAILED."""
    run.start_host(big_document(frames=4))
    run.start_sidecar()
    # Attached and answering before the clock starts.
    run.expect(identity(1), ok=True, result={"id": "big.ai", "path": "C:\\big.ai"})
    request = capture(2)
    run.sidecar.send_line(json.dumps(request).encode())
    time.sleep(1)
    if not run.sidecar.lines.empty():
        raise Failure("the capture ended before the host could be killed in it")
    run.host.kill()
    run.expect_reply(request, ok=False, error={"code": "internal_error", "message": CALL_FAILED})


def case_script_error_through_excepinfo(run):
    """A failing script's text, non-ASCII and astral included, is the
    internal_error message, carried by EXCEPINFO's description."""
    text = "Error 21: lỗi 𝄞 undefined is not an object.\rLine: 3\r-> \"x\""
    run.start_host(PLAIN)
    run.start_sidecar()
    run.control({"command": "fail_next_script", "error": text})
    run.expect_internal_error(capture(1), text)
    run.expect(identity(2), ok=True, result={"id": "plain.ai", "path": "C:\\docs\\plain.ai"})


def case_no_document(run):
    """ActiveDocument fails in the host: no_active_document."""
    run.start_host()
    run.start_sidecar()
    run.expect(identity(1), ok=False, error=NO_DOCUMENT)


# Lone surrogates stand only where no script reply carries them (the names
# read by the sidecar itself): inside a reply, the JSON reader takes only
# escaped ones, and encode writes them raw.
UNICODE = {
    "name": "Tài liệu 𝄞 ☃ \ud800.ai",
    "fullName": "C:\\Người dùng\\𝒜𝒷\\Tài liệu 𝄞 ☃ \udfff.ai",
    "frames": [
        {"contents": "Tiếng Việt có dấu: ắằẳẵặ ỡ ữ"},
        {"name": "Khung 𝟘", "contents": "𝄞𝄞 astral \U0010FFFF end"},
        {"contents": "pair \ud83d\ude00\r\x03tab\t\"q\"\\ \x00 \x1f"},
    ],
}


def case_unicode_round_trip(run):
    """Names and frames beyond ASCII (astral characters, controls, and lone
    surrogates in the document's names) come back exactly, and a replacement
    beyond ASCII lands exactly. The document file's own name is not ASCII
    either: the stand-in takes its arguments as UTF-16."""
    run.start_host(UNICODE, file_name="Tài liệu 𝄞 {}.json")
    run.start_sidecar()
    revision = UNICODE["name"] + "|" + UNICODE["fullName"]
    run.expect(identity(1), ok=True, result={"id": UNICODE["name"], "path": UNICODE["fullName"]})
    frames = [frame_record(i, f) for i, f in enumerate(UNICODE["frames"], 1)]
    run.expect(capture(2), ok=True, result={"revision": revision, "frames": frames})
    replacement = "Ừ𝄞 \u2028"
    replaced = json.loads(run.ask({
        "id": 3, "method": "replace_ranges",
        "items": [{"objectId": "1", "start": 0, "end": 5, "expected": "Tiếng",
                   "replacement": replacement}]}))
    if replaced.get("ok") is not True:
        raise Failure(f"replace_ranges failed: {replaced}")
    frames[0] = frame_record(1, {"contents": replacement + UNICODE["frames"][0]["contents"][5:]})
    run.expect(capture(4), ok=True, result={"revision": revision, "frames": frames})


def case_five_megabyte_frame(run):
    """5 MB of text (UTF-8) cross COM both ways: into the host inside the
    script of a replacement, back as the one BSTR of a capture."""
    text = five_megabytes()
    run.start_host({"name": "big.ai", "fullName": "C:\\big.ai", "frames": [{"contents": "x"}]})
    run.start_sidecar()
    replaced = json.loads(run.ask({
        "id": 1, "method": "replace_ranges",
        "items": [{"objectId": "1", "start": 0, "end": 1, "expected": "x", "replacement": text}]}))
    if replaced.get("ok") is not True:
        raise Failure(f"replace_ranges failed: {shorten(json.dumps(replaced).encode())}")
    run.expect(capture(2), ok=True, result={"revision": "big.ai|C:\\big.ai",
                                            "frames": [frame_record(1, {"contents": text})]})


def case_script_alone(run):
    """DoJavaScript goes with the mode that never shows the debugger; a host
    whose DoJavaScript refuses more than the script (DISP_E_BADPARAMCOUNT) is
    asked again with the script alone, and from then on only so."""
    frames = [frame_record(1, PLAIN["frames"][0])]
    run.start_host(PLAIN)
    run.start_sidecar()
    run.expect(capture(1), ok=True, result={"revision": "plain.ai|C:\\docs\\plain.ai",
                                            "frames": frames})
    expect_mode(run, 1)
    run.control({"command": "open", "document": dict(PLAIN, name="alone.ai", fullName="alone.ai",
                                                     host={"scriptOnly": True})})
    run.expect(capture(2), ok=True, result={"revision": "alone.ai|alone.ai", "frames": frames})
    expect_mode(run, None)
    run.control({"command": "close"})
    run.expect(capture(3), ok=True, result={"revision": "plain.ai|C:\\docs\\plain.ai",
                                            "frames": frames})
    expect_mode(run, None)


def expect_mode(run, mode):
    snapshot = run.control({"command": "snapshot"})["snapshot"]
    if snapshot["scriptMode"] != mode:
        raise Failure(f"DoJavaScript was given the mode {snapshot['scriptMode']}, not {mode}")


CASES = [case_detached_for_life, case_no_document, case_second_host_refused,
         case_host_killed_between_calls,
         case_host_dies_during_call, case_host_killed_during_call,
         case_script_error_through_excepinfo, case_script_alone,
         case_unicode_round_trip, case_five_megabyte_frame]


def main(cases=CASES, description=__doc__):
    """Runs `cases` (those named on the command line, or all); prints a PASS
    or FAIL line each and a summary. Returns the exit status."""
    parser = argparse.ArgumentParser(description=description.split("\n")[0])
    parser.add_argument("--sidecar", required=True, help="command that starts the sidecar")
    parser.add_argument("--standin", required=True, help="command that starts the stand-in host")
    parser.add_argument("cases", nargs="*", help="names of cases to run (default: all)")
    args = parser.parse_args()
    chosen = [c for c in cases if not args.cases or c.__name__[len("case_"):] in args.cases]
    failed = 0
    for case in chosen:
        name = case.__name__[len("case_"):]
        started = time.monotonic()
        with tempfile.TemporaryDirectory(prefix="windows-case-") as documents:
            run = Run(args, documents)
            try:
                case(run)
                run.finish()
                print(f"PASS {name} ({time.monotonic() - started:.1f} s)", flush=True)
            except Failure as failure:
                failed += 1
                print(f"FAIL {name}: {failure}", flush=True)
            finally:
                run.abandon()
    print(f"{len(chosen) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
