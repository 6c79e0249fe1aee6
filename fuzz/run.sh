#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (in build/fuzz), then fuzzes each for a bounded
# time: FUZZ_SECONDS (default 60) each, from the seeds in fuzz/corpus/<harness>
# and what earlier runs found in build/fuzz/corpus/<harness>. An input that
# breaks a promise is kept as build/fuzz/findings/<harness>-crash-...; replay
# it with build/fuzz/fuzz/<harness>_fuzzer <file>. Exits 1 on a finding.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source tools/require_packages.sh
require_packages "${LINUX_PACKAGES[@]}" clang
# libFuzzer and the sanitizers' runtimes come in a package of clang's major
# version.
clang_major=$(clang -dumpversion)
require_packages "libclang-rt-${clang_major%%.*}-dev"

seconds=${FUZZ_SECONDS:-60}
build=$root/build/fuzz
# Everything is instrumented for coverage and checked; only the harnesses
# link libFuzzer itself.
sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"

echo "== building the fuzzers (clang, in build/fuzz)"
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DSIDECAR_BUILD_STANDIN=OFF -DSIDECAR_BUILD_FIELDCHECK=OFF -DSIDECAR_BUILD_TESTS=OFF \
  -DSIDECAR_BUILD_FUZZERS=ON \
  -DSIDECAR_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build" -j2 --target request_loop_fuzzer json_round_trip_fuzzer pass_on_fuzzer

for harness in request_loop json_round_trip pass_on; do
  echo "== fuzzing $harness for $seconds s"
  mkdir -p "$build/corpus/$harness" "$build/findings"
  log=$build/$harness.log
  if ! "$build/fuzz/${harness}_fuzzer" -max_total_time="$seconds" -timeout=20 \
    -max_len=16384 -rss_limit_mb=2048 -dict=fuzz/json.dict -print_final_stats=1 \
    -artifact_prefix="$build/findings/$harness-" \
    "$build/corpus/$harness" "fuzz/corpus/$harness" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "== $harness broke a promise; the input is in $build/findings" >&2
    exit 1
  fi
  grep -E '^(#[0-9]+ *DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
done
