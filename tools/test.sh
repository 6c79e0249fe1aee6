#!/usr/bin/env bash
# Builds everything and runs every test: the Linux build against the stand-in
# host, then the Windows builds under Wine. Installs what it lacks.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source tools/require_packages.sh
require_packages "${LINUX_PACKAGES[@]}"

echo "== formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== building (preset default)"
cmake --preset default >/dev/null
cmake --build --preset default

echo "== testing"
ctest --preset default

echo "== Windows builds under Wine"
tools/wine/run_windows_cases.sh
