#!/usr/bin/env bash
# Builds illustrator-sidecar.exe and illustrator-standin.exe with mingw-w64
# (preset "windows", into build/windows), then runs under Wine, in a fresh
# prefix that is removed afterwards: the Windows-only cases, the busy host,
# the stream tests and every end-to-end transcript, against the Windows
# builds. Installs what it lacks from Debian's packages. Exit status 0 only
# when everything passed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$root/build/windows
cd "$root"

source tools/require_packages.sh
require_packages cmake ninja-build duktape-dev python3 g++-mingw-w64-x86-64-posix wine wine64

echo "== cross-building for Windows"
started=$SECONDS
cmake --preset windows >/dev/null
cmake --build --preset windows
echo "   ($((SECONDS - started)) s)"

sidecar="wine $build/src/illustrator-sidecar.exe"
standin="wine $build/standin/windows/illustrator-standin.exe"
class_id=$(grep -o '{[0-9A-F-]\{36\}}' standin/windows/class_id.h)

# shellcheck source=wine_prefix.sh
source "$root/tools/wine/wine_prefix.sh"
trap wine_prefix_remove EXIT
echo "== setting up a Wine prefix"
started=$SECONDS
wine_prefix_create "$class_id"
echo "   $WINEPREFIX ($((SECONDS - started)) s)"

status=0
echo "== Windows-only cases under Wine"
started=$SECONDS
python3 tools/wine/windows_cases.py --sidecar "$sidecar" --standin "$standin" || status=1
echo "   ($((SECONDS - started)) s)"

echo "== a busy host under Wine (refusals from the host's message filter)"
started=$SECONDS
SIDECAR="$sidecar" STANDIN="$standin" python3 tests/e2e/test_busy.py || status=1
echo "   ($((SECONDS - started)) s)"

echo "== stream behaviour under Wine (binary mode, lone CR, closed output)"
started=$SECONDS
SIDECAR="$sidecar" python3 tests/e2e/test_streams.py || status=1
echo "   ($((SECONDS - started)) s)"

echo "== end-to-end transcripts under Wine"
started=$SECONDS
python3 tests/e2e/run_transcripts.py --platform windows --sidecar "$sidecar" \
  --standin "$standin" tests/e2e/cases/*.t || status=1
echo "   ($((SECONDS - started)) s)"

exit $status
