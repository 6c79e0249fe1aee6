#!/usr/bin/env python3
"""Python's side of the comparison, on the same input files as sidecar_bench.

  python_json.py INPUT_DIRECTORY SCRIPTS_DIRECTORY

Prints one JSON object of CPU times in seconds (one pass of each):
  capture_loads, capture_dumps   json.loads of the capture reply, then
                                 json.dumps of the result (default separators,
                                 ASCII escaping)
  flood_loads_dumps              json.loads then json.dumps of each flood line
  flood_line_loop                a line loop answering the flood as the
                                 sidecar does, with the same canned host
"""

import io
import json
import os
import sys
import time

NAME = "T\u00e0i li\u1ec7u.ai"
FULL_NAME = "/Users/designer/T\u00e0i li\u1ec7u.ai"
CAPABILITIES = {"supports_focus": True, "supports_quick_fix": True,
                "supports_bulk_quick_fix": True, "supports_text_flags": True}


def cpu_seconds(work):
    start = time.process_time()
    result = work()
    return time.process_time() - start, result


def reencode_each(lines):
    for line in lines:
        json.dumps(json.loads(line))


def line_loop(stream, prelude, do_replace):
    """Reads request lines and answers each, as the sidecar's loop does."""
    written = 0

    def host_script(text):
        return '"true"'  # the canned host's reply to DoJavaScript

    for line in stream:
        line = line.rstrip(b"\r\n")
        if not line.strip():
            continue
        try:
            request = json.loads(line)
            request_id = request["id"]
            method = request["method"]
            if method == "capabilities":
                result = dict(CAPABILITIES)
            elif method == "document_identity":
                result = {"id": NAME, "path": FULL_NAME}
            elif method == "replace_ranges":
                script = (prelude + "\n" + do_replace + "\nencode(doReplace(" +
                          json.dumps(request.get("items", [])) + "));\n")
                reply = host_script(script)
                if reply.startswith('"mismatch:'):
                    raise ValueError(reply)
                result = {"replaced": reply == '"true"', "revision": NAME + "|" + FULL_NAME}
            else:
                raise KeyError(method)
            answer = {"id": request_id, "ok": True, "result": result}
        except Exception as error:
            answer = {"ok": False, "error": {"code": "internal_error", "message": str(error)}}
        written += len((json.dumps(answer) + "\r\n").encode())
    return written


def main():
    inputs, scripts = sys.argv[1], sys.argv[2]
    with open(os.path.join(inputs, "capture_reply.json"), "rb") as f:
        capture = f.read()
    with open(os.path.join(inputs, "flood.jsonl"), "rb") as f:
        flood = f.read()
    with open(os.path.join(scripts, "prelude.js"), encoding="utf-8") as f:
        prelude = f.read()
    with open(os.path.join(scripts, "doReplace.js"), encoding="utf-8") as f:
        do_replace = f.read()
    lines = flood.split(b"\n")[:-1]

    # Once before it is timed, as sidecar_bench does: the first run takes its
    # memory from the system page by page, later runs reuse it.
    json.dumps(json.loads(capture))
    times = {}
    times["capture_loads"], frames = cpu_seconds(lambda: json.loads(capture))
    times["capture_dumps"], text = cpu_seconds(lambda: json.dumps(frames))
    del frames, text
    times["flood_loads_dumps"], _ = cpu_seconds(lambda: reencode_each(lines))
    times["flood_line_loop"], _ = cpu_seconds(
        lambda: line_loop(io.BytesIO(flood), prelude, do_replace))
    times["flood_requests"] = len(lines)
    print(json.dumps(times))


if __name__ == "__main__":
    main()
