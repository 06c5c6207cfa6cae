# Shell functions shared by scripts/run and scripts/test. Source it; it sets
# LANTEVA_ROOT to the repository root and changes into it.

set -euo pipefail

LANTEVA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$LANTEVA_ROOT"

# Debian packages every build needs.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libboost-dev libsqlite3-dev
  libpq-dev libcurl4-openssl-dev libpcre2-dev libcli11-dev libgtest-dev
  googletest libbenchmark-dev zlib1g-dev)

say() { printf '==> %s\n' "$*"; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null 2>&1; then sudo "$@"
  else die "need root (or sudo) to run: $*"
  fi
}

package_installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

# ensure_packages PKG... installs the packages that are not installed yet.
# Entries of the form "cmd:PKG" count as present when the command CMD exists,
# whichever package brought it (node and npm may come from another source).
# Nothing is downloaded when everything is there.
ensure_packages() {
  local missing=() entry
  for entry in "$@"; do
    case $entry in
      cmd:*) entry=${entry#cmd:}
             command -v "${entry%%=*}" >/dev/null 2>&1 || missing+=("${entry#*=}") ;;
      *)     package_installed "$entry" || missing+=("$entry") ;;
    esac
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# cmake_build DIR BUILD_TYPE [TARGET] [CMAKE_OPTION...]: configures DIR with
# Ninja the first time (ninja reruns cmake itself when CMakeLists.txt changes),
# then builds. A build folder left by another generator is configured anew.
cmake_build() {
  local dir=$1 type=$2 target=$3
  shift 3
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  if [ ! -f "$dir/build.ninja" ]; then
    say "configuring $dir ($type)"
    cmake -S "$LANTEVA_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
  fi
  say "building $dir"
  if [ -n "$target" ]; then cmake --build "$dir" --target "$target"
  else cmake --build "$dir"
  fi
}
