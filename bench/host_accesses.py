#!/usr/bin/env python3
"""Host object-model accesses per operation, from the stand-in's counters:
the real sidecar against the real stand-in host, for documents of several
sizes and batches of several sizes. Prints a table, and the growth between
sizes, which is the same number at every step when growth is linear.

  host_accesses.py SIDECAR STANDIN [--frames 100,1000,10000] [--groups 10,100,1000]
                   [--host '{"sameWrapper": true}']

--host gives the documents' `host` member: the stand-in plays another
reading of Illustrator (docs/standin.md, "Host readings").

Exits with 1 when any operation's growth is not linear."""

import argparse
import json
import os
import subprocess
import sys
import tempfile


class Process:
    def __init__(self, command, env):
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     env=env)

    def exchange(self, message):
        self.proc.stdin.write(json.dumps(message).encode() + b"\n")
        self.proc.stdin.flush()
        return json.loads(self.proc.stdout.readline())

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=120)
        self.proc.stdout.close()


def document(frames, readings):
    """Frames of Vietnamese text, unnamed, on three layers; the last one
    selected, so that finding it walks every frame before it."""
    return {"name": "Accesses.ai",
            "layers": [{"id": f"l{n}", "name": f"L\u1edbp {n}"} for n in range(3)],
            "frames": [{"id": f"f{i}", "layer": f"l{i % 3}",
                        "contents": "Ti\u1ebfng Vi\u1ec7t\rl\u00e0 ng\u00f4n ng\u1eef"}
                       for i in range(frames)],
            "selection": {"frame": f"f{frames - 1}", "start": 0, "end": 5},
            "host": readings}


def batch(frames, groups):
    """One group per chosen frame, spread over the document and the last
    frame among them, so that finding them walks every frame; two edits per
    group, the second guarded by the text it replaces."""
    step = frames // groups
    items = []
    for g in range(groups):
        object_id = str(frames - g * step)
        items.append({"objectId": object_id, "start": 0, "end": 5, "replacement": "TI\u1ebeNG"})
        items.append({"objectId": object_id, "start": 6, "end": 10, "expected": "Vi\u1ec7t",
                      "replacement": "VI\u1ec6T"})
    return items


def measure(host, sidecar, frames, method, **members):
    host.exchange({"command": "open", "document": document(frames, sidecar.readings)})
    sidecar.next_id += 1
    reply = sidecar.exchange(dict(id=sidecar.next_id, method=method, **members))
    if not reply.get("ok"):
        raise RuntimeError(f"{method} failed: {reply}")
    accesses = host.exchange({"command": "snapshot"})["snapshot"]["accesses"]["last"]
    host.exchange({"command": "close"})
    return accesses


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sidecar")
    parser.add_argument("standin")
    parser.add_argument("--frames", default="100,1000,10000")
    parser.add_argument("--groups", default="10,100,1000")
    parser.add_argument("--json", help="also write the rows to this file")
    parser.add_argument("--host", default="{}", help="the documents' host member, as JSON")
    args = parser.parse_args()
    frame_counts = [int(n) for n in args.frames.split(",")]
    group_counts = [int(n) for n in args.groups.split(",")]

    with tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        host = Process([args.standin], env)
        if json.loads(host.proc.stdout.readline()).get("event") != "ready":
            sys.exit("the stand-in host did not start")
        sidecar = Process([args.sidecar], env)
        sidecar.next_id = 0
        sidecar.readings = json.loads(args.host)
        rows = []  # (operation, frames, edits, accesses)
        for frames in frame_counts:
            rows.append(("capture_document_frames", frames, 0,
                         measure(host, sidecar, frames, "capture_document_frames")))
            rows.append(("capture_selected_text", frames, 0,
                         measure(host, sidecar, frames, "capture_selected_text")))
            rows.append(("locate_selection", frames, 0,
                         measure(host, sidecar, frames, "locate_selection")))
            rows.append(("select_range", frames, 0,
                         measure(host, sidecar, frames, "select_range", objectId=str(frames),
                                 start=0, end=5)))
        # The smallest batch on every document, then every batch on the
        # largest document.
        largest = frame_counts[-1]
        cases = [(frames, group_counts[0]) for frames in frame_counts[:-1]]
        cases += [(largest, groups) for groups in group_counts]
        for frames, groups in cases:
            for method in ("replace_ranges", "apply_edits"):
                rows.append((method, frames, 2 * groups,
                             measure(host, sidecar, frames, method, items=batch(frames, groups))))
        sidecar.close()
        host.close()

    # Growth from each size to the next, per frame added (or, for batches on
    # one document, per edit added).
    rows.sort(key=lambda row: (row[0], row[1], row[2]))
    print(f"{'operation':<26}{'frames':>8}{'edits':>8}{'accesses':>11}   growth")
    linear = True
    rates = {}  # (operation, unit): accesses per unit added, as first seen
    for i, (operation, frames, edits, accesses) in enumerate(rows):
        growth = ""
        if i > 0 and rows[i - 1][0] == operation:
            _, p_frames, p_edits, p_accesses = rows[i - 1]
            unit = "edit" if edits != p_edits else "frame"
            rate = (accesses - p_accesses) / ((edits - p_edits) or (frames - p_frames))
            growth = f"{rate:.2f} per {unit}"
            if abs(rates.setdefault((operation, unit), rate) - rate) > 1e-9:
                linear = False
                growth += "  NOT LINEAR"
        print(f"{operation:<26}{frames:>8}{edits:>8}{accesses:>11}   {growth}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"linear": linear,
                       "rows": [dict(operation=o, frames=n, edits=e, accesses=a)
                                for o, n, e, a in rows]}, f)
    return 0 if linear else 1


if __name__ == "__main__":
    sys.exit(main())
