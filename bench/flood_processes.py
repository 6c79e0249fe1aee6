#!/usr/bin/env python3
"""The flood through whole processes: the sidecar (with no host to attach to)
against a loop that only writes one fixed reply per line.

  flood_processes.py SIDECAR FIXED_REPLY_LOOP FLOOD_FILE

Each reads the flood on standard input from the file and writes its replies
into a pipe that this script drains. Prints one JSON object with each
process's CPU time (user + system, from the kernel's accounting of the
finished process) and the bytes it wrote."""

import json
import os
import subprocess
import sys
import tempfile
import threading


def run(command, flood):
    with tempfile.TemporaryDirectory() as runtime, open(flood, "rb") as stdin:
        proc = subprocess.Popen(command, stdin=stdin, stdout=subprocess.PIPE,
                                env=dict(os.environ, XDG_RUNTIME_DIR=runtime))
        written = [0]

        def drain():
            while chunk := proc.stdout.read(1 << 20):
                written[0] += len(chunk)

        reader = threading.Thread(target=drain)
        reader.start()
        _, status, usage = os.wait4(proc.pid, 0)
        reader.join()
        proc.stdout.close()
        proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise RuntimeError(f"{command[0]} ended with status {proc.returncode}")
    return usage.ru_utime + usage.ru_stime, written[0]


def main():
    sidecar, fixed, flood = sys.argv[1:4]
    sidecar_cpu, sidecar_bytes = run([sidecar], flood)
    fixed_cpu, fixed_bytes = run([fixed], flood)
    print(json.dumps({"sidecar_cpu": sidecar_cpu, "sidecar_bytes": sidecar_bytes,
                      "fixed_reply_cpu": fixed_cpu, "fixed_reply_bytes": fixed_bytes}))


if __name__ == "__main__":
    main()
