#!/usr/bin/env bash
# Shared by test.sh and demo.sh: installs every package the build, the tests
# and the demo need on a fresh Debian 12 machine (as root), then configures
# and builds. Set SKIP_INSTALL=1 to leave the packages alone, BUILD_TARGET to
# build one target only.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
SANITIZE="${SANITIZE:-OFF}"

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev libgl-dev
  libsqlite3-dev sqlite3
  libsodium-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev openssl ca-certificates
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xdotool
  clang-format
  qt6-translations-l10n
  libxkbcommon-x11-dev libxcb-xkb-dev
  fonts-dejavu-core fontconfig
)

install_packages() {
  if [ "${SKIP_INSTALL:-0}" = "1" ]; then
    return
  fi
  local sudo=""
  if [ "$(id -u)" != "0" ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${PACKAGES[@]}"
}

configure_and_build() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    -DSANITIZE="$SANITIZE" \
    -DSANITIZE_THREAD="${SANITIZE_THREAD:-OFF}" \
    -DWARNINGS_AS_ERRORS="${WARNINGS_AS_ERRORS:-OFF}" \
    -DBUILD_BENCHMARKS="${BUILD_BENCHMARKS:-ON}"
  cmake --build "$BUILD_DIR" --parallel "$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
}
