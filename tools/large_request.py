#!/usr/bin/env python3
"""One very long replace_ranges line through the real sidecar and the real
stand-in host: a single edit whose replacement is CHARACTERS times "\u1ec7"
(three bytes each in the line), then document_identity. Prints the time the
long request took, the sidecar's peak memory beside the line's length, and
both replies' outcome.

  large_request.py SIDECAR STANDIN [--characters 80000000]

With the default, the line is 240 MB. Exits with 1 unless the long request
is answered (success or a clean error) and document_identity then answers as
if it had not come."""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

DOCUMENT = {"name": "Large.ai", "fullName": "/docs/Large.ai",
            "frames": [{"id": "f", "contents": "Hello world"}]}


def request_line(characters):
    item = {"objectId": "1", "start": 0, "end": 5, "replacement": "\u1ec7" * characters}
    return json.dumps({"id": 1, "method": "replace_ranges", "items": [item]},
                      ensure_ascii=False).encode() + b"\n"


def run(sidecar, standin, characters, timeout=600):
    """Sends the long line and document_identity; returns a dict of the
    replies (parsed), the seconds until the long reply, the sidecar's peak
    resident memory in bytes, its CPU seconds, the line's length, and the
    host's frame text afterwards (only when `characters` is small)."""
    with tempfile.TemporaryDirectory() as runtime:
        path = os.path.join(runtime, "large.json")
        with open(path, "w") as file:
            json.dump(DOCUMENT, file)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        host = subprocess.Popen([standin, path], env=env, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE)
        try:
            assert json.loads(host.stdout.readline())["event"] == "ready"
            proc = subprocess.Popen([sidecar], env=env, stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE)
            line = request_line(characters)
            # Written from a thread: the sidecar reads the whole line before it
            # answers, and the pipe holds only a little of it.
            writer = threading.Thread(target=lambda: (proc.stdin.write(line),
                                                      proc.stdin.flush()))
            start = time.monotonic()
            writer.start()
            timer = threading.Timer(timeout, proc.kill)
            timer.start()
            long_reply = json.loads(proc.stdout.readline())
            seconds = time.monotonic() - start
            writer.join()
            proc.stdin.write(b'{"id": 2, "method": "document_identity"}\n')
            proc.stdin.close()
            identity = json.loads(proc.stdout.readline())
            _, status, usage = os.wait4(proc.pid, 0)
            timer.cancel()
            proc.stdout.close()
            result = {"long_reply": long_reply, "identity": identity, "seconds": seconds,
                      "line_bytes": len(line), "peak_bytes": usage.ru_maxrss * 1024,
                      "cpu_seconds": usage.ru_utime + usage.ru_stime,
                      "status": os.waitstatus_to_exitcode(status)}
            if characters <= 10_000_000:
                host.stdin.write(b'{"command": "snapshot"}\n')
                host.stdin.flush()
                snapshot = json.loads(host.stdout.readline())["snapshot"]
                result["frame_text"] = snapshot["documents"][0]["frames"][0]["contents"]
            return result
        finally:
            host.stdin.close()
            host.wait(timeout=timeout)
            host.stdout.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sidecar")
    parser.add_argument("standin")
    parser.add_argument("--characters", type=int, default=80_000_000)
    args = parser.parse_args()
    result = run(args.sidecar, args.standin, args.characters)
    long_reply = result["long_reply"]
    outcome = ("ok" if long_reply.get("ok")
               else f"error {long_reply['error']['code']}: {long_reply['error']['message']}")
    print(f"line: {result['line_bytes'] / 1e6:.1f} MB ({args.characters} characters)")
    print(f"replace_ranges: {outcome}, answered after {result['seconds']:.1f} s")
    print(f"sidecar: peak memory {result['peak_bytes'] / 1e6:.0f} MB "
          f"({result['peak_bytes'] / result['line_bytes']:.2f}x the line), "
          f"CPU {result['cpu_seconds']:.1f} s, exit status {result['status']}")
    identity = result["identity"]
    print(f"document_identity: {json.dumps(identity, ensure_ascii=False)}")
    answered = "ok" in long_reply and "id" in long_reply
    return 0 if answered and identity.get("ok") and result["status"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
