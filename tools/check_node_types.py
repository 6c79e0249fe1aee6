#!/usr/bin/env python3
"""Checks the Node client's TypeScript declarations (examples/node/
sidecar-client.d.ts) with `tsc --strict`, and that they take every reply the
transcripts and docs/protocol.md write down, each as the reply to its own
method, exactly as the schema check takes them (check_protocol_schema.py):
the declarations and the schema then describe the same messages.

Usage: check_node_types.py --tsc TSC FILE.t... FILE.md...
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
from check_protocol_schema import example_lines, pairs, transcript_lines  # noqa: E402
from reply_schema import ReplySchema  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DECLARATIONS = os.path.join(ROOT, "examples", "node", "sidecar-client.d.ts")


def type_of(definition):
    """The declarations' type for a schema definition's name."""
    if definition == "loop.reply":
        return "LoopReply"
    return f'Reply<"{definition[:-len(".reply")]}">'


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--tsc", default="tsc")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    schema = ReplySchema()
    with tempfile.TemporaryDirectory(prefix="node-types-") as folder:
        with open(DECLARATIONS, encoding="utf-8") as source, \
                open(os.path.join(folder, "sidecar-client.d.ts"), "w", encoding="utf-8") as copy:
            copy.write(source.read())
        lines = ['import type { LoopReply, Reply } from "./sidecar-client";']
        count = 0
        for path in args.files:
            numbered = example_lines(path) if path.endswith(".md") else transcript_lines(path)
            for number, request, reply in pairs(numbered):
                count += 1
                definition = schema.definition_for(request, json.loads(reply))
                lines.append(f"// {os.path.relpath(path, ROOT)}:{number}")
                lines.append(f"export const reply{count}: {type_of(definition)} = {reply};")
        replies = os.path.join(folder, "replies.ts")
        with open(replies, "w", encoding="utf-8") as file:
            file.write("\n".join(lines) + "\n")
        done = subprocess.run([args.tsc, "--strict", "--noEmit", "--target", "es2019",
                               "--module", "commonjs", replies], capture_output=True, text=True)
        if done.returncode != 0:
            print(done.stdout + done.stderr)
            # Name the reply of each error line, so that it can be found.
            for line in (done.stdout + done.stderr).splitlines():
                if "replies.ts(" in line:
                    row = int(line.split("replies.ts(")[1].split(",")[0])
                    print(lines[row - 2] if row >= 2 else "", "\n ", lines[row - 1][:300])
            print(f"{count} replies: the declarations refuse some")
            return 1
    print(f"{count} replies typed by the declarations, tsc --strict passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
