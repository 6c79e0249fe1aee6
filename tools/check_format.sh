#!/usr/bin/env bash
# Checks that every C++ file of the tree is as clang-format leaves it. Each
# major version of clang-format lays code out a little differently, so the
# check is made with the one the tree is formatted with, clang-format-N or a
# clang-format of that version; where only another is installed, it says
# which it found and checks nothing, instead of failing on layout alone.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
expected=14

found=()
for tool in "clang-format-$expected" clang-format; do
  command -v "$tool" >/dev/null || continue
  # "Debian clang-format version 14.0.6", "clang-format version 19.1.7 (...)"
  major=$("$tool" --version | sed -nE 's/.*clang-format version ([0-9]+)\..*/\1/p')
  if [[ $major == "$expected" ]]; then
    echo "== formatting ($tool, version $expected)"
    git ls-files '*.cpp' '*.h' | xargs "$tool" --dry-run --Werror
    exit
  fi
  found+=("$tool ${major:-of an unknown version}")
done
echo "== formatting: not checked; it expects clang-format $expected, and found" \
  "${found[*]:-no clang-format}"
