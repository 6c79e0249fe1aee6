#!/usr/bin/env bash
# The demonstration: installs what building needs, builds the sidecar and the
# stand-in host, and runs a whole correction session against a Vietnamese
# sample document (tools/demo_session.py; docs/demo.md says what it shows).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source tools/require_packages.sh
require_packages "${LINUX_PACKAGES[@]}"

echo "== building the sidecar and the stand-in host (preset default)"
cmake --preset default >/dev/null
cmake --build --preset default --target illustrator-sidecar illustrator-standin

echo "== demonstration"
exec python3 tools/demo_session.py "$@"
