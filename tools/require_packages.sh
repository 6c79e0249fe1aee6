# Sourced: require_packages PACKAGE... installs, from Debian's archive, those
# of the named packages that are not installed yet.
require_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  echo "== installing ${missing[*]}"
  local sudo=()
  ((EUID == 0)) || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# What building and testing on Linux needs. mono-mcs, Mono's C# compiler,
# brings Mono's runtime with it: the C# sample client is built and run; so is
# the Node one, with its declarations checked by tsc (node-typescript).
# python3-jsonschema holds the replies to docs/protocol.schema.json.
LINUX_PACKAGES=(cmake ninja-build g++ libgtest-dev libgmock-dev duktape-dev python3 clang-format
  libbenchmark-dev rapidjson-dev libsimdjson-dev mono-mcs nodejs node-typescript
  python3-jsonschema)
# The plain builds (tools/test_plain_builds.sh) are made with Clang as well.
PLAIN_BUILD_PACKAGES=(clang)
