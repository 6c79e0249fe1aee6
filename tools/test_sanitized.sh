#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (preset asan, in build/asan) and runs the whole test suite with it. A
# sanitizer report ends the process that found it, so its test fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source tools/require_packages.sh
require_packages "${LINUX_PACKAGES[@]}"

echo "== building (preset asan)"
cmake --preset asan >/dev/null
cmake --build --preset asan

echo "== testing (preset asan)"
ctest --preset asan
