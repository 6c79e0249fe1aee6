#!/usr/bin/env python3
"""Checks that docs/protocol.schema.json is a valid Draft 2020-12 schema and
that every reply written down in the transcripts (tests/e2e/cases/*.t) and
in the examples of docs/protocol.md meets the definition its request calls
for. The replies there are the exact ones the programs give, so a schema
that refuses one of them is wrong, and so is a reply that changed shape.

Usage: check_protocol_schema.py FILE.t... FILE.md...
"""

import argparse
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
from protocol_examples import find_examples  # noqa: E402
from reply_schema import ReplySchema  # noqa: E402


def transcript_lines(path):
    with open(path, encoding="utf-8") as file:
        return list(enumerate(file.read().split("\n"), 1))


def example_lines(path):
    with open(path, encoding="utf-8") as file:
        examples, _ = find_examples(file.read())
    for example in examples:
        yield from enumerate(example.lines, example.first_line)


def pairs(numbered_lines):
    """(line number, request, reply) for each reply line. A blank request
    gets no reply; a reply for one platform beside the other's answers the
    same request."""
    waiting = []
    request = None
    platform_reply = False
    for number, line in numbered_lines:
        word, _, rest = line.partition(" ")
        if word == ">":
            waiting.append(rest)
        elif word == "<" or word.startswith("<@"):
            if not (platform_reply and word.startswith("<@")):
                while waiting and not waiting[0].strip():
                    waiting.pop(0)
                if not waiting:
                    raise SystemExit(f"line {number}: a reply with no request before it")
                request = waiting.pop(0)
            platform_reply = word.startswith("<@")
            yield number, request, rest
            continue
        platform_reply = False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    schema = ReplySchema()
    checked = failed = 0
    for path in args.files:
        lines = example_lines(path) if path.endswith(".md") else transcript_lines(path)
        for number, request, reply in pairs(lines):
            checked += 1
            problem = schema.problem(request, reply)
            if problem:
                failed += 1
                print(f"{path}:{number}: {problem}\n  request: {request}\n  reply:   {reply}")
    print(f"{checked} replies checked against the schema, {failed} do not meet it")
    return 1 if failed or not checked else 0


if __name__ == "__main__":
    sys.exit(main())
