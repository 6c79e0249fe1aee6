#!/usr/bin/env bash
# Builds the project the way its users do, with no preset and default options
# (`cmake -S . -B DIR -DCMAKE_BUILD_TYPE=Release && cmake --build DIR`), once
# with GCC and once with Clang, each from scratch in build/release-<compiler>,
# and runs every test on each build. Then the sidecar alone, as a user who
# needs nothing else builds it (build/release-sidecar-alone): it must look for
# nothing the sidecar does not use. Users' builds do not stop at a warning,
# so here a warning fails the run instead: it is printed, to be fixed at its
# cause.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source tools/require_packages.sh
require_packages "${LINUX_PACKAGES[@]}" "${PLAIN_BUILD_PACKAGES[@]}"

status=0

# plain_build DIR LABEL [CMAKE OPTION...]: configures and builds from scratch
# in DIR; exits on a failed build, sets status on a warning.
plain_build() {
  local build=$1 label=$2 log=$1.log started=$SECONDS
  shift 2
  echo "== plain Release build, $label (in $build)"
  # From scratch, so that every file is compiled and its warnings are seen.
  rm -rf "$build"
  if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "$@" &&
    CMAKE_BUILD_PARALLEL_LEVEL=2 cmake --build "$build"; } >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "== the plain build, $label, failed; its output is in $log" >&2
    exit 1
  fi
  if grep -q 'warning:' "$log"; then
    grep -B 2 -A 6 'warning:' "$log"
    echo "== the plain build, $label, warned; its output is in $log" >&2
    status=1
  fi
  echo "   ($((SECONDS - started)) s)"
}

for compiler in gcc clang; do
  case $compiler in
  gcc) export CC=gcc CXX=g++ ;;
  clang) export CC=clang CXX=clang++ ;;
  esac
  build=build/release-$compiler
  plain_build "$build" "with $CXX"
  echo "== testing the plain Release build with $CXX"
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j2 --timeout 300 || status=1
done

# With the default compiler. A find leaves its result in the cache: none of
# these may be there.
unset CC CXX
build=build/release-sidecar-alone
plain_build "$build" "the sidecar alone" -DSIDECAR_BUILD_STANDIN=OFF \
  -DSIDECAR_BUILD_FIELDCHECK=OFF -DSIDECAR_BUILD_TESTS=OFF -DSIDECAR_BUILD_BENCHMARKS=OFF
if grep -E '^(Duktape|GTest|SIDECAR_GOOGLETEST|Python3|benchmark)' "$build/CMakeCache.txt"; then
  echo "== the sidecar alone looked for what only the others need" >&2
  status=1
fi
exit $status
