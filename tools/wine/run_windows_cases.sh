#!/usr/bin/env bash
# Builds the Windows release archive with mingw-w64 (preset "windows", into
# build/windows: illustrator-sidecar-<version>-windows-x64.zip and its .sha256),
# checks its checksum, unpacks it into a temporary folder and checks that every
# link of its documents resolves there, then runs under Wine, in a fresh
# prefix that is removed afterwards: the programs' version resources read
# back through Windows' own calls, the unit tests, the stand-in's
# registration (/RegServer, which the later sets then use), the Windows-only
# cases, the busy host, the stream tests, every end-to-end transcript and the
# field check, against the programs from the archive, so that what ships is
# what is tested. Installs what it lacks from Debian's packages. Exit status 0
# only when everything passed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$root/build/windows
cd "$root"

source tools/require_packages.sh
require_packages cmake ninja-build duktape-dev libgtest-dev python3 g++-mingw-w64-x86-64-posix wine wine64

echo "== cross-building the Windows release archive"
started=$SECONDS
cmake --preset windows >/dev/null
cmake --build --preset windows --target package
echo "   ($((SECONDS - started)) s)"

# shellcheck source=wine_prefix.sh
source "$root/tools/wine/wine_prefix.sh"
unpacked=$(mktemp -d /tmp/sidecar-archive.XXXXXX)
trap 'wine_prefix_remove; rm -rf "$unpacked"' EXIT

# The archive's name as CPack made it: illustrator-sidecar-<version>-windows-x64.
name=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[[ $name == illustrator-sidecar-*-windows-x64 ]] || {
  echo "unexpected archive name: ${name:-none}" >&2
  exit 1
}
echo "== checking and unpacking $name.zip"
(cd "$build" && sha256sum --check --strict "$name.zip.sha256")
(cd "$unpacked" && cmake -E tar xf "$build/$name.zip")
programs=$unpacked/$name
for file in illustrator-sidecar.exe illustrator-standin.exe README.md LICENSE NOTICES.md \
  docs/protocol.md docs/standin.md standin/samples/book_fair.json examples/python/sidecar_client.py \
  examples/csharp/SidecarClient.cs illustrator-sidecar-check.exe docs/field-check.md \
  CHANGELOG.md docs/protocol.schema.json examples/node/sidecar-client.js \
  examples/node/sidecar-client.d.ts; do
  [[ -f $programs/$file ]] || {
    echo "the archive lacks $name/$file" >&2
    exit 1
  }
done
echo "== every link of the archive's documents"
python3 tools/check_links.py "$programs"

sidecar="wine $programs/illustrator-sidecar.exe"
standin="wine $programs/illustrator-standin.exe"

echo "== setting up a Wine prefix"
started=$SECONDS
wine_prefix_create
echo "   $WINEPREFIX ($((SECONDS - started)) s)"

status=0
echo "== the programs' version resources, as Windows reads them"
reader=$unpacked/file_version.exe
x86_64-w64-mingw32-g++-posix -Wall -Wextra -Werror -O1 -municode -static -o "$reader" tools/wine/file_version.cpp -lversion
version=${name#illustrator-sidecar-}
version=${version%-windows-x64}
python3 tools/wine/check_version_resources.py "$version" \
  wine "$reader" "$programs/illustrator-sidecar.exe" "$programs/illustrator-standin.exe" \
  "$programs/illustrator-sidecar-check.exe" ||
  status=1

echo "== the unit tests under Wine (the COM value conversions among them)"
started=$SECONDS
for test in json/json_tests text/text_tests stream/stream_tests protocol/protocol_tests adapter/adapter_unit_tests \
  automation/com_text_test automation/busy_wait_test automation/com_value_test; do
  echo "   $test"
  GTEST_BRIEF=1 wine "$build/tests/$test.exe" || status=1
done
echo "   ($((SECONDS - started)) s)"

echo "== registering the stand-in under Wine (/RegServer, /UnregServer, another server's keys)"
started=$SECONDS
python3 tools/wine/registration_cases.py --sidecar "$sidecar" --standin "$standin" || status=1
echo "   ($((SECONDS - started)) s)"
# Every set from here on finds the stand-in through this registration.
wine_register_standin "$programs/illustrator-standin.exe"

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

echo "== the field check under Wine, from the archive, against the stand-in's COM server"
started=$SECONDS
CHECK="wine $programs/illustrator-sidecar-check.exe" STANDIN="$standin" \
  python3 tests/fieldcheck/test_field_check.py || status=1
echo "   ($((SECONDS - started)) s)"

exit $status
