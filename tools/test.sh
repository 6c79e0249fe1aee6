#!/usr/bin/env bash
# Builds everything and runs every test: the Linux build against the stand-in
# host, the plain Release builds that users make (GCC and Clang), the suite
# under sanitizers, the fuzzers, then the Windows release archive under Wine.
# Installs what it lacks.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source tools/require_packages.sh
require_packages "${LINUX_PACKAGES[@]}"

tools/check_format.sh

echo "== building (preset default)"
cmake --preset default >/dev/null
cmake --build --preset default

echo "== testing"
ctest --preset default

# As users build: no preset, default options, Release, with GCC and with Clang,
# each with every test. About eight minutes on two cores.
tools/test_plain_builds.sh

# Reliability (docs/reliability.md): the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then each libFuzzer harness
# for a minute. About nine minutes on two cores, most of it the sanitizer build.
echo "== sanitizers (preset asan)"
tools/test_sanitized.sh

echo "== fuzzing"
FUZZ_SECONDS=60 fuzz/run.sh

echo "== Windows builds under Wine"
tools/wine/run_windows_cases.sh
