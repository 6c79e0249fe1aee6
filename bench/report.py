#!/usr/bin/env python3
"""Prints the figures and ratios of one run of bench/run_all.sh as Markdown.

  report.py RESULTS_DIRECTORY [--tiny]

The directory holds, for each round N, cpp_N.json (Google Benchmark's JSON
output) and python_N.json (python_json.py), and once peak.json
(capture_peak_memory), accesses.txt and accesses.json (host_accesses.py).
Times are CPU times; every ratio is taken within one round, and the median
of the rounds is shown."""

import glob
import json
import os
import platform
import re
import statistics
import subprocess
import sys

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def cpp_seconds(path):
    with open(path) as f:
        run = json.load(f)
    return {b["name"]: b["cpu_time"] * UNITS[b["time_unit"]] for b in run["benchmarks"]
            if b.get("run_type", "iteration") == "iteration" and "error_occurred" not in b}


def machine():
    model = "unknown"
    try:
        for line in subprocess.run(["lscpu"], capture_output=True, text=True).stdout.splitlines():
            if line.startswith("Model name:"):
                model = line.split(":", 1)[1].strip()
    except OSError:
        pass
    memory = "unknown"
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith("MemTotal:"):
                memory = f"{int(line.split()[1]) / 1024 / 1024:.1f} GiB"
    return f"{os.cpu_count()} CPUs ({model}), {memory} memory, {platform.system()} " \
           f"{platform.release()}, Python {platform.python_version()}"


def fmt_time(seconds):
    if seconds >= 1e-3:
        return f"{seconds * 1e3:.1f} ms"
    return f"{seconds * 1e6:.2f} µs"


def main():
    results = sys.argv[1]
    tiny = "--tiny" in sys.argv[2:]
    rounds = sorted(int(re.search(r"cpp_(\d+)", p).group(1))
                    for p in glob.glob(os.path.join(results, "cpp_*.json")))
    cpp = [cpp_seconds(os.path.join(results, f"cpp_{n}.json")) for n in rounds]
    python = []
    for n in rounds:
        with open(os.path.join(results, f"python_{n}.json")) as f:
            python.append(json.load(f))
    with open(os.path.join(results, "peak.json")) as f:
        peak = json.load(f)
    with open(os.path.join(results, "inputs.json")) as f:
        inputs = json.load(f)
    requests = python[0]["flood_requests"]

    def median(values):
        return statistics.median(values)

    def ours(name, per=1):
        return median([r[name] / per for r in cpp])

    def theirs(key, per=1):
        return median([p[key] / per for p in python])

    def ratio(numerator, denominator):
        """Median over rounds of numerator / denominator, each a function of
        the round's C++ and Python results."""
        return median([numerator(c, p) / denominator(c, p) for c, p in zip(cpp, python)])

    python_capture = lambda c, p: p["capture_loads"] + p["capture_dumps"]
    rows = []

    def row(measure, sidecar, other, ratio_text, target, met):
        rows.append((measure, sidecar, other, ratio_text, target,
                     "" if met is None else ("yes" if met else "**no**")))

    mb = lambda n: f"{n / 1e6:.1f} MB"
    capture = ratio(python_capture, lambda c, p: c["CaptureParseWrite"])
    row(f"Capture: parse + re-serialise ({mb(inputs['capture_bytes'])} in)",
        fmt_time(ours("CaptureParseWrite")),
        f"Python json.loads + json.dumps: {fmt_time(median([python_capture(None, p) for p in python]))}",
        f"{capture:.1f}x faster", ">= 20x", capture >= 20)
    parse = ratio(lambda c, p: c["RapidJsonCaptureParse"], lambda c, p: c["CaptureParse"])
    row("Capture: parse alone", fmt_time(ours("CaptureParse")),
        f"RapidJSON (default flags, no UTF-8 check): {fmt_time(ours('RapidJsonCaptureParse'))}",
        f"{parse:.2f}x the throughput", ">= 1x", parse >= 1)
    validating = ratio(lambda c, p: c["RapidJsonCaptureParseValidating"],
                       lambda c, p: c["CaptureParse"])
    row("Capture: parse alone", fmt_time(ours("CaptureParse")),
        f"RapidJSON checking UTF-8, as the sidecar does: "
        f"{fmt_time(ours('RapidJsonCaptureParseValidating'))}",
        f"{validating:.2f}x the throughput", "", None)
    writing = ratio(lambda c, p: p["capture_dumps"], lambda c, p: c["CaptureWrite"])
    row(f"Capture: re-serialise alone ({mb(peak['client_reply_bytes'])} out)",
        fmt_time(ours("CaptureWrite")), f"Python json.dumps: {fmt_time(theirs('capture_dumps'))}",
        f"{writing:.1f}x faster", "", None)
    loop_capture = ratio(python_capture, lambda c, p: c["LoopCapture"])
    row("Capture: whole loop, bytes in to bytes out, per request", fmt_time(ours("LoopCapture")),
        "Python json.loads + json.dumps of the host's reply", f"{loop_capture:.1f}x faster", "",
        None)
    peak_ratio = peak["peak_rss_bytes"] / peak["client_reply_bytes"]
    row("Capture: peak memory of a process answering it", mb(peak["peak_rss_bytes"]),
        f"reply to the client {mb(peak['client_reply_bytes'])}, host's reply "
        f"{mb(peak['host_reply_bytes'])}",
        f"{peak_ratio:.2f}x the client's reply, "
        f"{peak['peak_rss_bytes'] / peak['host_reply_bytes']:.2f}x the host's", "<= 4x",
        peak_ratio <= 4)
    flood = ratio(lambda c, p: p["flood_line_loop"], lambda c, p: c["LoopFlood"])
    row(f"Flood of {requests:,} requests: whole loop, per request",
        fmt_time(ours("LoopFlood", requests)),
        f"Python line loop: {fmt_time(theirs('flood_line_loop', requests))}",
        f"{flood:.1f}x faster", ">= 20x", flood >= 20)
    codec_flood = ratio(lambda c, p: p["flood_loads_dumps"], lambda c, p: c["FloodParseWrite"])
    row("Flood: parse + re-serialise, per line", fmt_time(ours("FloodParseWrite", requests)),
        f"Python json.loads + json.dumps: {fmt_time(theirs('flood_loads_dumps', requests))}",
        f"{codec_flood:.1f}x faster", "", None)
    flood_parse = ratio(lambda c, p: c["RapidJsonFloodParse"], lambda c, p: c["FloodParse"])
    row("Flood: parse alone, per line", fmt_time(ours("FloodParse", requests)),
        f"RapidJSON: {fmt_time(ours('RapidJsonFloodParse', requests))}",
        f"{flood_parse:.2f}x the throughput", "", None)
    with open(os.path.join(results, "accesses.json")) as f:
        accesses = json.load(f)
    row("Host accesses per operation", "linear in frames and edits" if accesses["linear"]
        else "NOT linear", "table below", "", "fixed per frame + fixed per edit",
        accesses["linear"])

    if tiny:
        print("Tiny inputs: this run shows that every benchmark runs; its figures mean "
              "nothing.\n")
    print(f"Machine: {machine()}.  ")
    print(f"Rounds: {len(rounds)}; medians of CPU times; each ratio is the median of the "
          f"rounds' ratios.\n")
    print("| measure | sidecar | alternative | ratio | target | met |")
    print("|---|---|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")
    print()
    with open(os.path.join(results, "accesses.txt")) as f:
        print("```\n" + f.read().rstrip() + "\n```")


if __name__ == "__main__":
    main()
