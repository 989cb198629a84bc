#!/usr/bin/env bash
# Shared set-up for run.sh and test.sh: installs the Debian packages the game
# needs (only the missing ones) and configures + builds into the given folder.
set -euo pipefail

PACKAGES=(build-essential cmake pkg-config libsdl2-dev libepoxy-dev libimgui-dev
  libstb-dev librecast-dev libbullet-dev libopenal-dev libopenal1 libasound2 libpulse0 libsqlite3-dev
  libcurl4-openssl-dev libcpp-httplib-dev nlohmann-json3-dev libpugixml-dev
  libglm-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-apps netpbm
  libgl1-mesa-dri libglx-mesa0 libegl-mesa0 fonts-dejavu-core clang-format git)
# Only tools/fuzz.sh needs these (clang with libFuzzer and its sanitizer
# runtimes); run.sh and test.sh never install them.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# Installs the missing ones of PACKAGES and of any packages given.
install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

build() {
  local dir=$1; shift
  cmake -S "$ROOT" -B "$ROOT/$dir" "$@" >/dev/null
  cmake --build "$ROOT/$dir" -j "$(nproc)"
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
