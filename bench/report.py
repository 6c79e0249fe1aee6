#!/usr/bin/env python3
"""Prints the figures and ratios of one run of bench/run_all.sh as Markdown.

  report.py RESULTS_DIRECTORY [--tiny]

The directory holds, for each round N, cpp_N.json (Google Benchmark's JSON
output), python_N.json (python_json.py) and flood_processes_N.json
(flood_processes.py), and once peak.json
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
    floods = []
    for n in rounds:
        with open(os.path.join(results, f"flood_processes_{n}.json")) as f:
            floods.append(json.load(f))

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
    copy = ours("CaptureMemoryCopy")
    bandwidth = inputs["capture_bytes"] / copy

    def row(task, sidecar_name, peer, peer_time, ratio_value, ratio_text, target, met):
        """A task: our figure, a peer's, their ratio, and our time against a
        plain copy of the host's reply (the memory's own speed)."""
        memory = f"{copy / ours(sidecar_name):.0%}" if sidecar_name else ""
        rows.append((task, fmt_time(ours(sidecar_name)) if sidecar_name else "", peer,
                     peer_time, ratio_text.format(ratio_value) if ratio_value else "", memory,
                     target, "" if met is None else ("yes" if met else "**no**")))

    mb = lambda n: f"{n / 1e6:.1f} MB"
    capture_in = mb(inputs["capture_bytes"])
    capture_out = mb(peak["client_reply_bytes"])
    one_pass = ratio(python_capture, lambda c, p: c["CaptureOnePass"])
    row(f"Capture, one pass: check and write ({capture_in} in, {capture_out} out)",
        "CaptureOnePass", "Python json.loads + json.dumps",
        fmt_time(median([python_capture(None, p) for p in python])), one_pass,
        "{:.1f}x faster", ">= 20x", one_pass >= 20)
    versus_simdjson = ratio(lambda c, p: c["SimdjsonCaptureReencode"],
                            lambda c, p: c["CaptureOnePass"])
    row("Capture, one pass", "CaptureOnePass", "simdjson parser + hand-written writer",
        fmt_time(ours("SimdjsonCaptureReencode")), versus_simdjson, "{:.2f}x faster",
        "ahead (> 1x)", versus_simdjson > 1)
    versus_tree = ratio(lambda c, p: c["CaptureTreeParseWrite"], lambda c, p: c["CaptureOnePass"])
    row("Capture, one pass", "CaptureOnePass", "this program's value tree: parse + write",
        fmt_time(ours("CaptureTreeParseWrite")), versus_tree, "{:.2f}x faster", "", None)
    check = ratio(lambda c, p: c["SimdjsonCaptureParse"], lambda c, p: c["CaptureCheck"])
    row("Capture: the check alone (UTF-8, form, written size, repeated names)", "CaptureCheck",
        "simdjson parser (DOM)", fmt_time(ours("SimdjsonCaptureParse")), check,
        "{:.2f}x the throughput", "", None)
    kept_write = ratio(lambda c, p: p["capture_dumps"], lambda c, p: c["CaptureKeptTextWrite"])
    row(f"Capture: the writing alone ({capture_out} out)", "CaptureKeptTextWrite",
        "Python json.dumps", fmt_time(theirs("capture_dumps")), kept_write, "{:.1f}x faster", "",
        None)
    parse = ratio(lambda c, p: c["RapidJsonCaptureParse"], lambda c, p: c["CaptureParse"])
    row("Capture: parse into values", "CaptureParse", "RapidJSON (default flags, no UTF-8 check)",
        fmt_time(ours("RapidJsonCaptureParse")), parse, "{:.2f}x the throughput", "", None)
    validating = ratio(lambda c, p: c["RapidJsonCaptureParseValidating"],
                       lambda c, p: c["CaptureParse"])
    row("Capture: parse into values", "CaptureParse", "RapidJSON checking UTF-8",
        fmt_time(ours("RapidJsonCaptureParseValidating")), validating, "{:.2f}x the throughput",
        "", None)
    loop_capture = ratio(python_capture, lambda c, p: c["LoopCapture"])
    row("Capture: whole loop, request line in to reply line out", "LoopCapture",
        "Python json.loads + json.dumps of the host's reply",
        fmt_time(median([python_capture(None, p) for p in python])), loop_capture,
        "{:.1f}x faster", "", None)
    rows.append((f"Memory: a plain copy of the host's reply ({capture_in})", fmt_time(copy), "",
                 "", "", f"{bandwidth / 1e9:.1f} GB/s", "", ""))
    peak_ratio = peak["peak_rss_bytes"] / peak["client_reply_bytes"]
    rows.append(("Capture: peak memory of a process answering it", mb(peak["peak_rss_bytes"]),
                 f"reply to the client {capture_out}, host's reply "
                 f"{mb(peak['host_reply_bytes'])}", "",
                 f"{peak_ratio:.2f}x the client's reply", "", "<= 4x",
                 "yes" if peak_ratio <= 4 else "**no**"))
    written = ratio(lambda c, p: c["LoopFloodWritten"], lambda c, p: c["FixedReplyFlood"])
    per = lambda name: fmt_time(ours(name, requests))
    rows.append((f"Flood of {requests:,} requests: whole loop, one write(2) per reply, per request",
                 per("LoopFloodWritten"), "a loop that writes one fixed reply per line",
                 per("FixedReplyFlood"), f"{written:.2f}x its time", "", "<= 1.3x",
                 "yes" if written <= 1.3 else "**no**"))
    processes = median([f["sidecar_cpu"] / f["fixed_reply_cpu"] for f in floods])
    rows.append(("Flood: whole processes, replies into a pipe, CPU per request (no host: two "
                 "requests in three fail)",
                 fmt_time(median([f["sidecar_cpu"] for f in floods]) / requests),
                 "a process that writes one fixed reply per line",
                 fmt_time(median([f["fixed_reply_cpu"] for f in floods]) / requests),
                 f"{processes:.2f}x its time", "", "", ""))
    flood = ratio(lambda c, p: p["flood_line_loop"], lambda c, p: c["LoopFlood"])
    rows.append(("Flood: whole loop, replies kept in memory, per request", per("LoopFlood"),
                 "Python line loop", fmt_time(theirs("flood_line_loop", requests)),
                 f"{flood:.1f}x faster", "", "", ""))
    codec_flood = ratio(lambda c, p: p["flood_loads_dumps"], lambda c, p: c["FloodParseWrite"])
    rows.append(("Flood: parse + write, per line", per("FloodParseWrite"),
                 "Python json.loads + json.dumps", fmt_time(theirs("flood_loads_dumps", requests)),
                 f"{codec_flood:.1f}x faster", "", "", ""))
    flood_parse = ratio(lambda c, p: c["RapidJsonFloodParse"], lambda c, p: c["FloodParse"])
    rows.append(("Flood: parse alone, per line", per("FloodParse"), "RapidJSON",
                 per("RapidJsonFloodParse"), f"{flood_parse:.2f}x the throughput", "", "", ""))
    with open(os.path.join(results, "accesses.json")) as f:
        accesses = json.load(f)
    rows.append(("Host accesses per operation", "linear in frames and edits" if accesses["linear"]
                 else "NOT linear", "table below", "", "", "", "fixed per frame + fixed per edit",
                 "yes" if accesses["linear"] else "**no**"))

    if tiny:
        print("Tiny inputs: this run shows that every benchmark runs; its figures mean "
              "nothing.\n")
    print(f"Machine: {machine()}.  ")
    print(f"Rounds: {len(rounds)}; medians of CPU times; each ratio is the median of the "
          f"rounds' ratios.\n")
    print("| task | this program | peer | peer's time | ratio | of memory speed | target | met |")
    print("|---|---|---|---|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")
    print()
    with open(os.path.join(results, "accesses.txt")) as f:
        print("```\n" + f.read().rstrip() + "\n```")


if __name__ == "__main__":
    main()
