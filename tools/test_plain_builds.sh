#!/usr/bin/env bash
# Builds the project the way its users do, with no preset and default options
# (`cmake -S . -B DIR -DCMAKE_BUILD_TYPE=Release && cmake --build DIR`), once
# with GCC and once with Clang, each from scratch in build/release-<compiler>,
# and runs every test on each build. Users' builds do not stop at a warning,
# so here a warning fails the run instead: it is printed, to be fixed at its
# cause.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source tools/require_packages.sh
require_packages "${LINUX_PACKAGES[@]}" "${PLAIN_BUILD_PACKAGES[@]}"

status=0
for compiler in gcc clang; do
  case $compiler in
  gcc) export CC=gcc CXX=g++ ;;
  clang) export CC=clang CXX=clang++ ;;
  esac
  build=build/release-$compiler
  log=$build.log
  echo "== plain Release build with $CXX (in $build)"
  started=$SECONDS
  # From scratch, so that every file is compiled and its warnings are seen.
  rm -rf "$build"
  if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release &&
    CMAKE_BUILD_PARALLEL_LEVEL=2 cmake --build "$build"; } >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "== the plain build with $CXX failed; its output is in $log" >&2
    exit 1
  fi
  if grep -q 'warning:' "$log"; then
    grep -B 2 -A 6 'warning:' "$log"
    echo "== the plain build with $CXX warned; its output is in $log" >&2
    status=1
  fi
  echo "   ($((SECONDS - started)) s)"

  echo "== testing the plain Release build with $CXX"
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j2 --timeout 300 || status=1
done
exit $status
