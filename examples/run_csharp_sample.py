#!/usr/bin/env python3
"""Runs the C# sample client (examples/csharp, built with Mono) against the
stand-in host with the sample poster open: the whole round must succeed; and
against a sidecar that dies at once, which it must notice.

Usage: run_csharp_sample.py --client SpellCheckRound.exe --sidecar PATH --standin PATH
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "..", "standin", "samples", "book_fair.json")
TIMEOUT = 120


def run_client(client, sidecar, env):
    done = subprocess.run(["mono", client, sidecar], env=env, capture_output=True, timeout=TIMEOUT)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode()


def main():
    parser = argparse.ArgumentParser()
    for option in ("--client", "--sidecar", "--standin"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    failures = []

    with tempfile.TemporaryDirectory(prefix="csharp-sample-") as runtime:
        os.chmod(runtime, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, LC_ALL="C.UTF-8")
        host = subprocess.Popen([args.standin, SAMPLE], env=env, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE)
        try:
            ready = json.loads(host.stdout.readline())
            if ready.get("event") != "ready":
                sys.exit(f"the stand-in host began with {ready}")
            status, out, err = run_client(args.client, args.sidecar, env)
            first, _, rest = out.partition("\n")
            expected = ("1 misspelt words\n"
                        "selected \"\u0111\u01b0\u01a1c\" in 2 at 56 to 60\n"
                        "replaced 1 of 1: replaced\n"
                        "0 misspelt words left\n"
                        "sidecar exited with status 0\n")
            if (status, rest, err) != (0, expected, "") or not re.fullmatch(
                    r"illustrator-sidecar \d+\.\d+\.\d+, Illustrator 28\.0\.0", first):
                failures.append(f"the round: status {status}, output:\n{out}{err}")
        finally:
            host.stdin.close()
            host.wait(timeout=TIMEOUT)
            host.stdout.close()

        # A sidecar that dies before it answers.
        status, out, err = run_client(args.client, "/bin/false", env)
        if (status, out) != (2, "sidecar gone: the sidecar exited with status 1\n"):
            failures.append(f"a dead sidecar: status {status}, output:\n{out}{err}")

    for failure in failures:
        print("FAIL", failure)
    print("the C# sample client: " + ("failed" if failures else "passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
