#!/usr/bin/env python3
"""Checks the examples of docs/protocol.md against the real programs, or
rewrites their replies in place (--update).

An example is a fenced block whose info string is `text example`, holding
request lines (`> `) each followed by its reply line (`< `). Each block runs
in a fresh session: the stand-in host with standin/samples/book_fair.json
open, and the sidecar attached to it. A word after `example` changes the
setting:

  no-host        no host runs: the sidecar starts detached
  no-document    the host runs with no document open
  no-selection   the sample without its selection
  busy           the host refuses every call for a minute (its busy command)
  gone           the sidecar attached to the host, which then quit
  NAME           any other word: standin/samples/NAME.json open instead

A reply may write `(line ?)` for the line number that ends a script's
failure: any `(line N)` of the program matches it, so that the examples hold
when the sidecar's scripts gain or lose a line.

Every method section (a `### `name`` heading) must hold an example that
calls it, so that no method goes without one.
"""

import argparse
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.join(ROOT, "examples", "python"))  # the sample client
from sidecar_client import Session, SessionError

SAMPLE = os.path.join(ROOT, "standin", "samples", "book_fair.json")
FENCE = re.compile(r"^```text example(?: (?P<setting>[\w-]+))?$")
METHOD_HEADING = re.compile(r"^### `(?P<method>\w+)`$")
SCRIPT_LINE = re.compile(r"\(line \d+\)")
ANY_SCRIPT_LINE = "(line ?)"
SETTINGS = ("no-host", "no-document", "no-selection", "busy", "gone")


def sample_document(name):
    return os.path.join(ROOT, "standin", "samples", name + ".json")


class Example:
    def __init__(self, first_line, setting, lines, method_section):
        self.first_line = first_line  # the line number of its first request, from 1
        self.setting = setting
        self.lines = lines
        self.method_section = method_section

    def requests(self):
        return [line[2:] for line in self.lines if line.startswith("> ")]


def calls(request, method):
    try:
        return json.loads(request).get("method") == method
    except (ValueError, AttributeError):
        return False


def find_examples(text):
    """The examples, and the method sections that hold none."""
    lines = text.split("\n")
    examples = []
    sections = {}
    section = None
    number = 0
    while number < len(lines):
        heading = METHOD_HEADING.match(lines[number])
        if heading:
            section = heading["method"]
            sections[section] = False
        elif lines[number].startswith("## "):
            section = None
        fence = FENCE.match(lines[number])
        number += 1
        if not fence:
            continue
        setting = fence["setting"]
        if setting is not None and setting not in SETTINGS and not os.path.isfile(
                sample_document(setting)):
            raise SystemExit(f"line {number}: unknown setting {setting!r}")
        first = number
        while number < len(lines) and lines[number] != "```":
            number += 1
        if number == len(lines):
            raise SystemExit(f"line {first}: the example never ends")
        example = Example(first + 1, setting, lines[first:number], section)
        for offset, line in enumerate(example.lines):
            if not line.startswith(("> ", "< ")):
                raise SystemExit(f"line {first + 1 + offset}: an example holds only "
                                 "'> request' and '< reply' lines")
        if section is not None and any(
                calls(request, section) for request in example.requests()):
            sections[section] = True
        examples.append(example)
        number += 1
    return examples, [method for method, shown in sections.items() if not shown]


def open_session(setting, sidecar, standin):
    if setting == "no-host":
        return Session(sidecar, standin, documents=None)
    if setting == "no-document":
        return Session(sidecar, standin, documents=[])
    if setting == "no-selection":
        with open(SAMPLE, encoding="utf-8") as sample:
            document = json.load(sample)
        del document["selection"]
        session = Session(sidecar, standin, documents=[])
        session.control({"command": "open", "document": document})
        return session
    if setting == "busy":
        session = Session(sidecar, standin, documents=[SAMPLE])
        session.control({"command": "busy", "seconds": 60})
        return session
    if setting == "gone":
        session = Session(sidecar, standin, documents=[SAMPLE])
        # Any reply shows that the sidecar has attached: it does so before it
        # reads its first line.
        session.request('{"id": 0, "method": "capabilities"}')
        session.host.finish()
        session.host = None
        return session
    return Session(sidecar, standin, documents=[sample_document(setting) if setting else SAMPLE])


def run(example, sidecar, standin):
    """The example's lines as the programs answer them, each reply's script
    line written `(line ?)` where the example writes it so."""
    with open_session(example.setting, sidecar, standin) as session:
        lines = []
        for request in example.requests():
            lines += ["> " + request, "< " + session.request(request)]
    for index, wanted in enumerate(example.lines[:len(lines)]):
        if ANY_SCRIPT_LINE in wanted:
            lines[index] = SCRIPT_LINE.sub(ANY_SCRIPT_LINE, lines[index])
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--update", action="store_true",
                        help="rewrite the replies in the document instead of checking them")
    parser.add_argument("--sidecar", default=os.path.join(ROOT, "build", "default", "src",
                                                          "illustrator-sidecar"))
    parser.add_argument("--standin", default=os.path.join(ROOT, "build", "default", "standin",
                                                          "illustrator-standin"))
    parser.add_argument("document", nargs="?", default=os.path.join(ROOT, "docs", "protocol.md"))
    args = parser.parse_args()

    with open(args.document, encoding="utf-8") as document:
        text = document.read()
    examples, without_example = find_examples(text)
    lines = text.split("\n")
    differences = 0
    # From the last example up, so that rewriting one leaves the line
    # numbers of those above it as they were.
    for example in reversed(examples):
        try:
            actual = run(example, args.sidecar, args.standin)
        except SessionError as error:
            raise SystemExit(f"{args.document}:{example.first_line}: {error}")
        if actual == example.lines:
            continue
        differences += 1
        start = example.first_line - 1
        if args.update:
            lines[start:start + len(example.lines)] = actual
            continue
        print(f"{args.document}:{example.first_line}: the example differs from the programs")
        for wanted, got in zip(example.lines, actual):
            if wanted != got:
                print(f"  document: {wanted}\n  program:  {got}")
        if len(example.lines) != len(actual):
            print("  every request needs exactly one reply line after it")
    for method in without_example:
        print(f"{args.document}: the section of {method} has no example that calls it")

    if args.update:
        if differences:
            with open(args.document, "w", encoding="utf-8") as document:
                document.write("\n".join(lines))
        print(f"{len(examples)} examples, {differences} rewritten")
        return 1 if without_example else 0
    print(f"{len(examples)} examples, {differences} differ")
    return 1 if differences or without_example else 0


if __name__ == "__main__":
    sys.exit(main())
