#!/usr/bin/env bash
# Runs every benchmark and prints the figures and ratios (Markdown).
#
#   bench/run_all.sh [--tiny] [--rounds N] [--build-dir DIR] [--results DIR]
#
# Without --build-dir it builds what it needs in build/bench. Full size: a
# capture of 5,000 frames of about 1.9 KB of Vietnamese text each (twice per
# frame: raw and normalised), a flood of 1,000,000 requests, documents of
# 100, 1,000 and 10,000 frames, batches of 10, 100 and 1,000 groups; five
# rounds. --tiny runs everything once on small inputs in a few seconds, so
# that the benchmarks cannot rot; it checks that they run, not their speed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
python=${PYTHON:-python3}

tiny=0 rounds=5 build_dir="" results=""
while (($#)); do
  case $1 in
    --tiny) tiny=1 rounds=1 ;;
    --rounds) rounds=$2; shift ;;
    --build-dir) build_dir=$2; shift ;;
    --results) results=$2; shift ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
  shift
done

if [[ -z $build_dir ]]; then
  build_dir=$root/build/bench
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSIDECAR_BUILD_TESTS=OFF -DSIDECAR_BUILD_BENCHMARKS=ON >/dev/null
  cmake --build "$build_dir" -j2 --target sidecar_bench write_inputs capture_peak_memory \
    fixed_reply_loop illustrator-sidecar illustrator-standin >&2
fi
if [[ -z $results ]]; then
  results=$(mktemp -d)
  trap 'rm -rf "$results"' EXIT
fi
mkdir -p "$results"

if ((tiny)); then
  frames=20 requests=1000 min_time=0.001
  accesses=(--frames 10,20,40 --groups 2,4,8)
else
  frames=5000 requests=1000000 min_time=0.5
  accesses=()
fi
"$build_dir/bench/write_inputs" "$results" "$frames" 1900 "$requests"
printf '{"capture_bytes": %d, "frames": %d, "requests": %d}\n' \
  "$(stat -c %s "$results/capture_reply.json")" "$frames" "$requests" >"$results/inputs.json"

# Peak memory of a process of its own, with the allocator as it comes.
"$build_dir/bench/capture_peak_memory" "$results/host_capture_reply.json" >"$results/peak.json"

# This machine takes some 16 µs per page fault, which would swing every
# figure with the allocator's habit of giving memory back between runs:
# every process of the comparison, Python's included, keeps what it frees.
export GLIBC_TUNABLES=glibc.malloc.trim_threshold=4294967296:glibc.malloc.mmap_threshold=33554432
# Rounds alternate the C++ and Python runs, so that a busy moment of the
# machine falls on both.
for ((round = 1; round <= rounds; round++)); do
  echo "== round $round of $rounds" >&2
  "$build_dir/bench/sidecar_bench" --inputs="$results" --benchmark_min_time="$min_time" \
    --benchmark_format=json --benchmark_out="$results/cpp_$round.json" >/dev/null
  "$python" "$root/bench/python_json.py" "$results" "$root/scripts" >"$results/python_$round.json"
  "$python" "$root/bench/flood_processes.py" "$build_dir/src/illustrator-sidecar" \
    "$build_dir/bench/fixed_reply_loop" "$results/flood.jsonl" >"$results/flood_processes_$round.json"
done
unset GLIBC_TUNABLES

"$python" "$root/bench/host_accesses.py" "$build_dir/src/illustrator-sidecar" \
  "$build_dir/standin/illustrator-standin" "${accesses[@]}" --json "$results/accesses.json" \
  >"$results/accesses.txt"

report=("$results")
((tiny)) && report+=(--tiny)
"$python" "$root/bench/report.py" "${report[@]}"
