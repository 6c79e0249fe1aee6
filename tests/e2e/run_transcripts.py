#!/usr/bin/env python3
"""Runs transcripts: request lines for the sidecar with the exact replies
expected, and control commands for the stand-in host with the parts of their
replies that matter.

A transcript is a text file of directives, one per line:

  # comment                 ignored, as are blank lines
  host DOC...               start a stand-in host with these document files
                            (paths relative to the transcript; none: no documents)
  sidecar                   start the sidecar (it attaches once, now)
  quit-host                 ask the host to quit and wait for it to end
  kill-host                 kill the host at once
  > REQUEST                 send one request line (the runner adds LF)
  < REPLY                   the exact next reply line (CR LF is checked and removed)
  <@PLATFORM REPLY          the same, for a reply whose text the platform gives (a
                            failure's wording); PLATFORM is linux or windows, and
                            lines for the other platform are skipped
                            In either, `(line ?)` stands for any `(line N)`: where a
                            script failed moves whenever the shared prelude changes
  ! COMMAND                 send one control command to the host
  = JSON                    the last control reply holds these members (objects
                            compared member by member, arrays element by element,
                            recursively; the rest exactly)

The sidecar is started at the first request when no `sidecar` line came
before. The same transcripts run against the Windows builds under Wine:
--sidecar and --standin take whole commands.
"""

import argparse
import json
import os
import re
import shlex
import sys
import tempfile

from child_process import Failure, Process

TIMEOUT = float(os.environ.get("TRANSCRIPT_TIMEOUT", "60"))


def contains(actual, expected):
    if isinstance(expected, dict):
        return isinstance(actual, dict) and all(
            key in actual and contains(actual[key], value) for key, value in expected.items())
    if isinstance(expected, list):
        return isinstance(actual, list) and len(actual) == len(expected) and all(
            contains(a, e) for a, e in zip(actual, expected))
    return actual == expected


class Session:
    def __init__(self, args, base):
        self.args = args
        self.base = base
        self.runtime = tempfile.TemporaryDirectory(prefix="transcript-")
        os.chmod(self.runtime.name, 0o700)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime.name)
        self.host = None
        self.sidecar = None
        self.control_reply = None

    def start_host(self, documents):
        if self.host:
            raise Failure("a host is running already")
        paths = [os.path.join(self.base, document) for document in documents]
        self.host = Process(shlex.split(self.args.standin) + paths, b"\n", TIMEOUT, self.env)
        ready = json.loads(self.host.next_line("ready line").rstrip(b"\r"))
        if ready.get("event") != "ready":
            raise Failure(f"unexpected first line from the host: {ready}")

    def stop_host(self, kill):
        if not self.host:
            raise Failure("no host is running")
        if kill:
            self.host.kill()
        else:
            self.control('{"command": "quit"}')
            self.host.end()
        self.host = None

    def start_sidecar(self):
        if self.sidecar:
            raise Failure("the sidecar is running already")
        self.sidecar = Process(shlex.split(self.args.sidecar), b"\r\n", TIMEOUT, self.env)

    def request(self, line):
        if not self.sidecar:
            self.start_sidecar()
        self.sidecar.send_line(line.encode("utf-8"))

    def expect_reply(self, expected):
        if not self.sidecar:
            raise Failure("no sidecar to reply")
        actual = self.sidecar.next_line("reply")
        if "(line ?)" in expected:
            actual = re.sub(rb"\(line \d+\)", b"(line ?)", actual)
        if actual != expected.encode("utf-8"):
            raise Failure(f"reply differs\n  expected: {expected}\n  actual:   "
                          f"{actual.decode('utf-8', 'backslashreplace')}")

    def control(self, command):
        if not self.host:
            raise Failure("no host for a control command")
        self.host.send_line(command.encode("utf-8"))
        self.control_reply = json.loads(self.host.next_line("control reply"))

    def expect_control(self, expected):
        wanted = json.loads(expected)
        if not contains(self.control_reply, wanted):
            raise Failure("control reply lacks what was expected\n  expected: "
                          f"{expected}\n  actual:   {json.dumps(self.control_reply)}")

    def finish(self):
        problems = []
        if self.sidecar:
            status = self.sidecar.end()
            if status != 0:
                problems.append(f"the sidecar ended with status {status}")
            extra = []
            while True:
                line = self.sidecar.lines.get(timeout=TIMEOUT)
                if line is None:
                    break
                extra.append(line)
            if extra:
                problems.append(f"replies nobody expected: {extra}")
            if self.sidecar.stderr:
                problems.append(f"the sidecar wrote to stderr: {self.sidecar.stderr!r}")
        if self.host:
            self.control('{"command": "quit"}')
            self.host.end()
        self.runtime.cleanup()
        if problems:
            raise Failure("; ".join(problems))

    def abandon(self):
        for process in (self.sidecar, self.host):
            if process:
                process.kill()
        self.runtime.cleanup()


def run(path, args):
    session = Session(args, os.path.dirname(os.path.abspath(path)))
    with open(path, encoding="utf-8") as transcript:
        lines = transcript.read().split("\n")
    try:
        for number, line in enumerate(lines, 1):
            try:
                if not line.strip() or line.startswith("#"):
                    continue
                word, _, rest = line.partition(" ")
                if word == "host":
                    session.start_host(rest.split())
                elif word == "sidecar":
                    session.start_sidecar()
                elif word in ("quit-host", "kill-host"):
                    session.stop_host(kill=word == "kill-host")
                elif word == ">":
                    session.request(rest)
                elif word == "<":
                    session.expect_reply(rest)
                elif word.startswith("<@"):
                    if word[2:] == args.platform:
                        session.expect_reply(rest)
                elif word == "!":
                    session.control(rest)
                elif word == "=":
                    session.expect_control(rest)
                else:
                    raise Failure(f"unknown directive {word!r}")
            except Failure as failure:
                raise Failure(f"{path}:{number}: {failure}") from None
        session.finish()
    except BaseException:
        session.abandon()
        raise


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sidecar", required=True, help="command that starts the sidecar")
    parser.add_argument("--standin", required=True, help="command that starts the stand-in host")
    parser.add_argument("--platform", choices=("linux", "windows"), default="linux",
                        help="whose wording to expect in <@PLATFORM lines")
    parser.add_argument("transcripts", nargs="+")
    args = parser.parse_args()
    failed = 0
    for path in args.transcripts:
        try:
            run(path, args)
            print(f"PASS {path}")
        except Failure as failure:
            failed += 1
            print(f"FAIL {failure}")
    print(f"{len(args.transcripts) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
